/*
 * Builds a fixed form in the constructor: the signature kind at the top, then two blocks of the
 * same make side by side. BuildBlock runs once per block with its own first id and hands the new
 * field list back through its reference parameter; SetUpList then gives both lists the same
 * columns. The order matters, since SetUpList measures m_signatureFields whichever list it is
 * given and so needs the first block built.
 */
#include "vantrel/settings/SignatureDlg.h"

#include "vantrel/settings/DialogKit.h"
#include "vantrel/settings/EditListCtrl.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QRadioButton* Radio(const char* text, int id) { return dlgkit::Named(new QRadioButton(QString::fromUtf8(text)), id); }

// Radio buttons that exclude only each other.
QWidget* RadioRow(std::initializer_list<QRadioButton*> radios)
{
    // Qt makes radio buttons exclusive among siblings of one parent, so each row gets its own
    // widget; placed straight into the group box, orientation and corner would switch each other
    // off.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QRadioButton* radio : radios)
        layout->addWidget(radio);
    layout->addStretch();
    return row;
}

}  // namespace

CSignatureDlg::CSignatureDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(IDD));
    setMinimumSize(dlgkit::DluX(338), dlgkit::DluY(245));
    auto* layout = new QVBoxLayout(this);
    auto* kind = new QGridLayout;
    kind->addWidget(RadioRow({Radio("文字签名", 1335), Radio("图片签名", 1336)}), 0, 0, 1, 2);
    kind->addWidget(dlgkit::Button(QStringLiteral("文字样式..."), 1337), 1, 0);
    kind->addWidget(dlgkit::Named(new QLabel, 1339), 1, 1);
    kind->addWidget(dlgkit::Button(QStringLiteral("选择图片..."), 1338), 2, 0);
    kind->addWidget(dlgkit::Named(new QLabel, 1340), 2, 1);
    layout->addLayout(kind);
    auto* blocks = new QHBoxLayout;
    blocks->addWidget(BuildBlock(QStringLiteral("签名配置"), 1341, m_signatureFields));
    blocks->addWidget(BuildBlock(QStringLiteral("会签配置"), 1353, m_countersignFields));
    layout->addLayout(blocks);
    SetUpList(*m_signatureFields);
    SetUpList(*m_countersignFields);
}

// One block's controls, numbered from firstId: orientation, corner, offset, heights, the field list.
QWidget* CSignatureDlg::BuildBlock(const QString& title, int firstId, CEditListCtrl*& list)
{
    // Each block takes twelve ids in a row, firstId to firstId + 11: 1341 gives its list 1352 and
    // 1353 gives 1364, the values of the header's enum. The first block ends right before the
    // second begins, so one more control in a block would collide with the next id.
    auto* box = new QGroupBox(title);
    auto* grid = new QGridLayout(box);
    grid->addWidget(RadioRow({Radio("横放", firstId), Radio("竖放", firstId + 1)}), 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("停靠位置:")), 1, 0);
    grid->addWidget(RadioRow({Radio("右下", firstId + 2), Radio("右上", firstId + 3), Radio("左上", firstId + 4),
                              Radio("左下", firstId + 5)}),
                    1, 1, 1, 3);
    grid->addWidget(dlgkit::Named(new QLabel(QStringLiteral("右下角偏移:")), firstId + 6), 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("X:")), 2, 1);
    grid->addWidget(dlgkit::Named(new QLineEdit, firstId + 7), 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("Y:")), 3, 1);
    grid->addWidget(dlgkit::Named(new QLineEdit, firstId + 8), 3, 2);
    grid->addWidget(new QLabel(QStringLiteral("表头高度:")), 4, 0);
    grid->addWidget(dlgkit::Named(new QLineEdit, firstId + 9), 4, 2);
    grid->addWidget(new QLabel(QStringLiteral("表项高度:")), 5, 0);
    grid->addWidget(dlgkit::Named(new QLineEdit, firstId + 10), 5, 2);
    list = dlgkit::Named(new CEditListCtrl(nullptr), firstId + 11);
    grid->addWidget(list, 6, 0, 1, 4);
    return box;
}

void CSignatureDlg::SetUpList(CEditListCtrl& list)
{
    // The columns take 2, 3 and 3 of nine parts: a width of 90 gives 20, 30 and 30 and leaves 10
    // free.
    const int unit = m_signatureFields->width() / 9;
    list.setColumnCount(3);
    list.setHorizontalHeaderLabels({QStringLiteral("字段"), QStringLiteral("左边界位置"), QStringLiteral("右边界位置")});
    for (int column = 0; column < 3; ++column) {
        list.setColumnWidth(column, (column ? 3 : 2) * unit);
        // The header items exist only once the labels are set, so the alignment has to follow
        // them.
        list.horizontalHeaderItem(column)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    list.setShowGrid(true);
    list.verticalHeader()->hide();
    // With minimum and default equal, 19 pixels is both the starting height of a row and the least
    // it can shrink to.
    list.verticalHeader()->setMinimumSectionSize(kRowHeight);
    list.verticalHeader()->setDefaultSectionSize(kRowHeight);
    list.setRowCount(1);
}
