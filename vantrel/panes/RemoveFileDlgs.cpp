#include "vantrel/panes/RemoveFileDlgs.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

int RemoveDrawingFlags::s_bNoAskRemoveFromLayout = 0;
int RemoveDrawingFlags::s_bRemoveFromTask = 0;
int RemoveDrawingFlags::s_bNoAskRemove = 0;

namespace {

// A box placed below the text, above the buttons.
QCheckBox* AddCheckBox(QVBoxLayout* layout, const QString& text, int id)
{
    auto* box = new QCheckBox(text);
    box->setObjectName(QString::number(id));
    layout->insertWidget(layout->count() - 1, box);
    return box;
}

// Caption, text and the two buttons (ids 1 and 2) shared by both dialogs; the boxes go between.
QVBoxLayout* BuildDialog(QDialog* dialog, const QString& text, const QString& yes, const QString& no)
{
    dialog->setWindowTitle(QStringLiteral("HarluneVantrel"));
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel(text));
    auto* buttons = new QHBoxLayout;
    auto* first = new QPushButton(yes);
    first->setObjectName(QStringLiteral("1"));
    first->setDefault(true);
    auto* second = new QPushButton(no);
    second->setObjectName(QStringLiteral("2"));
    QObject::connect(first, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(second, &QPushButton::clicked, dialog, &QDialog::reject);
    buttons->addStretch();
    buttons->addWidget(first);
    buttons->addWidget(second);
    layout->addLayout(buttons);
    return layout;
}

}  // namespace

CRemoveFileDlg::CRemoveFileDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("1319"));
    QVBoxLayout* layout = BuildDialog(this, QStringLiteral("是否移除图纸？"), QStringLiteral("是"),
                                      QStringLiteral("否"));
    m_noAsk = AddCheckBox(layout, QStringLiteral("不再提示"), 1320);
    m_fromTask = AddCheckBox(layout, QStringLiteral("从任务中彻底移除"), 1043);
    m_fromTask->setChecked(RemoveDrawingFlags::s_bRemoveFromTask != 0);
}

void CRemoveFileDlg::accept()
{
    RemoveDrawingFlags::s_bNoAskRemoveFromLayout = m_noAsk->isChecked() ? 1 : 0;
    RemoveDrawingFlags::s_bRemoveFromTask = m_fromTask->isChecked() ? 1 : 0;
    QDialog::accept();
}

CRemoveFileNoPrinting::CRemoveFileNoPrinting(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("391"));
    QVBoxLayout* layout = BuildDialog(this, QStringLiteral("是否真的移除所选择的图纸？"), QStringLiteral("确定"),
                                      QStringLiteral("取消"));
    m_noAsk = AddCheckBox(layout, QStringLiteral("不再提示"), 1045);
}

void CRemoveFileNoPrinting::accept()
{
    RemoveDrawingFlags::s_bNoAskRemove = m_noAsk->isChecked() ? 1 : 0;
    QDialog::accept();
}
