/*
 * Lets the user tick tables, pick a folder and choose between one file and one per table, then
 * runs the report writer on the matching grids. The constructor builds the widgets and fills the
 * list and the default folder; the buttons change that state and accept reads it back. accept
 * checks the ticks, then the folder, resolves each name to a view's grid and writes with a report
 * and meter of its own. The dialog closes only when the writer reports full success.
 */
#include "vantrel/bomviews/TableOutputDlg.h"

#include "platform/framework/DrawingDoc.h"
#include "platform/framework/Progress.h"
#include "platform/framework/ResourceString.h"
#include "platform/system/Prompt.h"
#include "vantrel/bomviews/ProductStructureView.h"
#include "vantrel/bomviews/UserBomView.h"
#include "vantrel/core/VantrelDoc.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The object name is the control's number, so a widget can be found by its id.
QPushButton* Button(QWidget* parent, int id, const char* text)
{
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::number(id));
    return button;
}

// Looks for a forward slash only, so native paths must be converted before they come here.
QString WithSeparator(QString folder) { return folder.endsWith(u'/') ? folder : folder + u'/'; }

}  // namespace

CTableOutputDlg::CTableOutputDlg(CVantrelDoc& document, const QStringList& tabLabels, Opener opener,
                                 const QString& activeLabel, QWidget* parent)
    : QDialog(parent), m_document(document), m_listTables(new QTreeWidget(this)), m_pFolderCombo(new QComboBox(this)),
      m_oneFile(new QRadioButton(QStringLiteral("输出一个文件"), this))
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("报表输出"));
    // Integer arithmetic gives 342 by 360.
    resize(228 * 3 / 2, 222 * 13 / 8);
    QPushButton* ok = Button(this, 1, "确定");
    ok->setDefault(true);
    QPushButton* all = Button(this, IDC_SELECT_ALL, "全选");
    QPushButton* none = Button(this, IDC_DESELECT_ALL, "取消全选");
    QPushButton* browse = Button(this, IDC_BROWSE, "浏览...");
    auto* perTable = new QRadioButton(QStringLiteral("每表单一个文件"), this);
    m_oneFile->setObjectName(QString::number(IDC_ONE_FILE));
    perTable->setObjectName(QString::number(IDC_FILE_PER_TABLE));
    m_oneFile->setChecked(true);
    m_pFolderCombo->setObjectName(QString::number(IDC_FOLDER));
    m_pFolderCombo->setEditable(true);
    m_listTables->setObjectName(QString::number(IDC_TABLES));
    m_listTables->setRootIsDecorated(false);

    auto* options = new QGroupBox(QStringLiteral("输出选项"), this);
    auto* optionLayout = new QVBoxLayout(options);
    // Adding both radio buttons to this layout makes the group box their common parent, and that
    // is what makes them exclude each other.
    optionLayout->addWidget(m_oneFile);
    optionLayout->addWidget(perTable);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(new QLabel(QStringLiteral("输出位置："), this));
    folderRow->addWidget(m_pFolderCombo, 1);
    folderRow->addWidget(browse);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(all);
    buttons->addWidget(none);
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_listTables, 1);
    layout->addWidget(options);
    layout->addLayout(folderRow);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &CTableOutputDlg::accept);
    connect(all, &QPushButton::clicked, this, [this] { SetAllChecks(true); });
    connect(none, &QPushButton::clicked, this, [this] { SetAllChecks(false); });
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });

    // A task without drawings gets no column, no entry and no folder.
    if (m_document.Project().m_drawingDocs.isEmpty())
        return;
    // Takes the front of the drawing list, so it must stay behind the empty check above.
    FillDefaultFolder();
    m_listTables->setHeaderLabels({QStringLiteral("待输出表单：")});
    m_listTables->header()->setDefaultAlignment(Qt::AlignCenter);
    for (const QString& label : tabLabels) {
        auto* item = new QTreeWidgetItem(m_listTables, {label});
        // The main frame ticks every table; a table view ticks just the one whose label is active.
        // Any other opener leaves all unticked.
        const bool checked = opener == Opener::MainFrame || (opener == Opener::TableView && label == activeLabel);
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    }
}

void CTableOutputDlg::FillDefaultFolder()
{
    const HlSmartPtr<CDrawingDoc> first(m_document.Project().m_drawingDocs.front().SafeOpenObject(0));
    m_strDefaultFolder = first ? WithSeparator(QFileInfo(first->GetFileName()).absolutePath()) : QString();
    // Falls back to the documents folder when the first drawing cannot be opened or its folder no
    // longer exists.
    if (m_strDefaultFolder.isEmpty() || !QFileInfo(m_strDefaultFolder).isDir()) {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (!documents.isEmpty()) {
            // The documents location may be known without existing yet, and accept refuses a
            // folder that is not there.
            QDir().mkpath(documents);
            m_strDefaultFolder = WithSeparator(documents);
        }
    }
    m_pFolderCombo->addItem(QDir::toNativeSeparators(m_strDefaultFolder));
    m_pFolderCombo->setCurrentIndex(0);
}

void CTableOutputDlg::SetAllChecks(bool checked)
{
    for (int i = 0; i < m_listTables->topLevelItemCount(); ++i)
        m_listTables->topLevelItem(i)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

void CTableOutputDlg::OnBrowse()
{
    const std::optional<QString> chosen =
        sys::prompts().folder(CResourceString(40705, "选择EXCEL的导出路径"), m_pFolderCombo->currentText());
    // A cancelled prompt and an empty answer both leave the current folder as it is.
    if (!chosen || chosen->isEmpty())
        return;
    // Brought to the same form as the default entry, with native separators and one at the end, so
    // choosing a listed folder again finds its entry instead of adding a second.
    const QString folder = QDir::toNativeSeparators(WithSeparator(QDir::fromNativeSeparators(*chosen)));
    if (m_pFolderCombo->findText(folder, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        m_pFolderCombo->addItem(folder);
    // Searched again because the entry may just have been added; this yields the index in both
    // cases.
    m_pFolderCombo->setCurrentIndex(m_pFolderCombo->findText(folder, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// With A, B and C listed and A and C ticked this gives C, A. WriteOneWorkbook walks the list
// backwards, so its sheets come out as A, C; a change of order here has to be matched there.
QStringList CTableOutputDlg::CheckedTablesBottomUp() const
{
    QStringList names;
    for (int i = m_listTables->topLevelItemCount() - 1; i >= 0; --i)
        if (m_listTables->topLevelItem(i)->checkState(0) == Qt::Checked)
            names << m_listTables->topLevelItem(i)->text(0);
    return names;
}

ReportTable CTableOutputDlg::TableNamed(const QString& name) const
{
    // The product structure is recognised by its label, so the tab must carry the same resource
    // text; any other name is looked up as a BOM view.
    const CDocView* view = name == CResourceString(40725, "产品结构树") ? m_document.GetProductStructureView()
                                                                         : m_document.GetBomViewFromName(name);
    // The cast gives null for a missing view as well as for one that is no table view, and the
    // writer then reports the table as missing. The grid still belongs to the view, which must
    // outlive the write.
    const auto* table = dynamic_cast<const CTableView*>(view);
    return {name, table ? &table->Grid() : nullptr};
}

void CTableOutputDlg::accept()
{
    // False while a write runs, so a second confirmation arriving in that time is ignored.
    if (!m_bExcelClosed)
        return;
    const QStringList names = CheckedTablesBottomUp();
    if (names.isEmpty()) {
        sys::prompts().messageBox(CResourceString(40706, "没有被选中的表项"), {}, sys::MB_OK);
        return;
    }
    // The box is editable, so typed text may carry spaces around it; the check and the writer work
    // with forward slashes.
    const QString folder = QDir::fromNativeSeparators(m_pFolderCombo->currentText().trimmed());
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        sys::prompts().messageBox(CResourceString(40707, "路径无效，请重新填写"), {}, sys::MB_OK);
        return;
    }
    CDiggerReport report;
    CDiggerProgressMeter meter;
    meter.SetLabel(CResourceString(40716, "输出进度:"));
    // The context holds pointers to report and meter, and the writer a reference to the context,
    // so this order of declaration keeps each alive for as long as it is used.
    CDiggerContex context(&m_document.Project(), &report, &meter);
    report.addRecord(-1, CResourceString(40713, "正在输出报表..."));
    report.Flush();
    std::vector<ReportTable> tables;
    for (const QString& name : names)
        tables.push_back(TableNamed(name));
    CReportWriter writer(context);
    // Without a saver set on the dialog the writer keeps its own, which calls the workbook's Save.
    if (m_saver)
        writer.SetSaver(m_saver);
    m_bExcelClosed = false;
    const QString title = m_document.GetTitle();
    const bool written = m_oneFile->isChecked() ? writer.WriteOneWorkbook(tables, folder, title)
                                                : writer.WriteWorkbookPerTable(tables, folder, title);
    m_bExcelClosed = true;
    // Done before the result is tested: a run with one file per table may have written some files
    // and then failed, and those belong to the document too.
    m_document.AddReportFiles(writer.WrittenFiles());
    // A failed write or a skipped table was reported by the writer; the dialog stays open, no folder opens.
    if (!written)
        return;
    sys::prompts().openWithDesktop(QDir::toNativeSeparators(QDir::cleanPath(folder)));
    // The base version closes the dialog; the early returns above skip it and so keep the dialog
    // open.
    QDialog::accept();
}
