/*
 * Edits the list of summary table definitions on a working copy, m_working, so nothing reaches the
 * stored settings before accept. The dialog runs either as a page with a context, filled when it
 * is first activated, or on the current settings, filled in its constructor. Row n of the list
 * widget always stands for element n of m_working.m_bomDefines, so each handler changes both at
 * the same index. m_filled records that the copy has been loaded; accept stores nothing without
 * it.
 */
#include "vantrel/settings/BomTableSetDlg.h"

#include "platform/framework/ResourceString.h"
#include "platform/framework/UserPreference.h"
#include "platform/system/Prompt.h"
#include "vantrel/settings/DialogKit.h"
#include "vantrel/settings/RenameDlg.h"
#include "vantrel/settings/SettingsScope.h"

#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// The list stays empty here; OnActivate loads it. No button row is passed, so the page gets none
// of its own.
CBomTableSetDlg::CBomTableSetDlg(AllSettingsContext* context, QWidget* parent) : QDialog(parent), m_context(context)
{
    setObjectName(QString::number(IDD));
    BuildControls(nullptr);
}

CBomTableSetDlg::CBomTableSetDlg(CurrentSettings, QWidget* parent) : QDialog(parent), m_current(true)
{
    BuildControls(dlgkit::CurrentSettingsTwin(this, IDD_CUR, QStringLiteral("汇总设置")));
    // Takes a copy, so the user's settings stay as they are until accept writes it back. FillList
    // then sets m_filled, after which OnActivate would do nothing.
    m_working = MainUserPreference::m_cBomConfig;
    m_strIndustry = MainUserPreference::m_strCurrentIndustry;
    FillList();
}

CCurBomTableSetDlg::CCurBomTableSetDlg(QWidget* parent) : CBomTableSetDlg(CurrentSettings{}, parent) {}

void CBomTableSetDlg::BuildControls(QWidget* buttonsRow)
{
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("汇总表管理"));
    auto* row = new QHBoxLayout(group);
    m_list = dlgkit::Named(new QListWidget, IDC_LIST);
    m_list->setMinimumSize(dlgkit::DluX(160), dlgkit::DluY(100));
    row->addWidget(m_list);
    auto* buttons = new QVBoxLayout;
    QPushButton* create = dlgkit::Button(QStringLiteral("新建"), IDC_NEW);
    m_modify = dlgkit::Button(QStringLiteral("修改"), IDC_MODIFY);
    m_rename = dlgkit::Button(QStringLiteral("重命名"), IDC_RENAME);
    m_delete = dlgkit::Button(QStringLiteral("删除"), IDC_DELETE);
    for (QPushButton* b : {create, m_modify, m_rename, m_delete})
        buttons->addWidget(b);
    buttons->addStretch();
    row->addLayout(buttons);
    layout->addWidget(group);
    auto* description = dlgkit::Named(
        new QLabel(QStringLiteral("汇总表配置用来定义用户常用的汇总表格（BOM），汇总表格根据目的不同，可以定义多种，例如：零件分类汇总，材料汇总等")),
        IDC_DESCRIPTION);
    description->setWordWrap(true);
    QFont font = description->font();
    font.setPixelSize(18);
    description->setFont(font);
    layout->addWidget(description);
    // Null for a page; the form on the current settings passes its own button row, which goes
    // below the description.
    if (buttonsRow)
        layout->addWidget(buttonsRow);

    connect(create, &QPushButton::clicked, this, [this] { OnNew(); });
    connect(m_modify, &QPushButton::clicked, this, [this] { OnModify(); });
    connect(m_rename, &QPushButton::clicked, this, [this] { OnRename(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { OnDelete(); });
}

void CBomTableSetDlg::OnActivate()
{
    // Later activations must not read again, as that would overwrite edits in m_working and add
    // every row a second time.
    if (m_filled)
        return;
    m_strIndustry = m_context ? m_context->ConfigurationName() : QString();
    CSettingsScope(m_context, m_strIndustry).Read(m_working, MainUserPreference::m_cBomConfig);
    FillList();
}

void CBomTableSetDlg::FillList()
{
    // Set even when there are no definitions, so an empty configuration also counts as loaded. The
    // list is not cleared first, so this may run just once per dialog.
    m_filled = true;
    for (const CBomDefine& define : std::as_const(m_working.m_bomDefines))
        m_list->addItem(define.m_strName);
    // Row -1 means no selection; the handlers test for it before they use the row as an index.
    m_list->setCurrentRow(m_list->count() > 0 ? 0 : -1);
    UpdateButtons();
}

void CBomTableSetDlg::UpdateButtons()
{
    // "New" is not switched, since it is the one action that needs no existing definition.
    const bool any = m_list->count() > 0;
    for (QPushButton* b : {m_modify, m_rename, m_delete})
        b->setEnabled(any);
}

QStringList CBomTableSetDlg::DefinitionNames() const
{
    QStringList names;
    for (int i = 0; i < m_list->count(); ++i)
        names.append(m_list->item(i)->text());
    return names;
}

int CBomTableSetDlg::SelectedDefinition() const { return m_list->currentRow(); }

void CBomTableSetDlg::OnNew()
{
    CBomDefine define;
    // The dialog fills a local definition, and the file question comes second because the name is
    // known only after OK. Refusing either one drops the definition with nothing to undo.
    if (CTableDefineDlg(define, *this, true, this).exec() != QDialog::Accepted || !MayReplaceUnreadableFile(define.m_strName))
        return;
    // Both are appended at the end, which keeps row and index the same.
    m_working.m_bomDefines.append(define);
    m_list->addItem(define.m_strName);
    m_list->setCurrentRow(m_list->count() - 1);
    UpdateButtons();
}

// A new definition whose file would replace one that could not be read (kept so far, E16) is asked about.
bool CBomTableSetDlg::MayReplaceUnreadableFile(const QString& name) const
{
    // On the current settings no definition file is looked up, so the question is never asked
    // there.
    const QString file = m_current ? QString() : CBOMConfig::UnreadableDefinitionFile(m_strIndustry, name);
    if (file.isEmpty())
        return true;
    const QString question =
        QStringLiteral("汇总表定义文件“%1”无法读取。保存新的汇总表“%2”将替换它，确定吗？").arg(QDir::toNativeSeparators(file), name);
    return sys::prompts().messageBox(question, QString(), sys::MB_OKCANCEL | sys::MB_ICONQUESTION) == sys::IDOK;
}

void CBomTableSetDlg::OnModify()
{
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    // A reference into the working list, so it is valid only while no definition is added or
    // removed. The dialog runs modally, which keeps the other buttons out of reach until it
    // closes.
    CBomDefine& define = m_working.m_bomDefines[row];
    if (CTableDefineDlg(define, *this, false, this).exec() == QDialog::Accepted)
        m_list->item(row)->setText(define.m_strName);
}

void CBomTableSetDlg::OnRename()
{
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    CRenameDlg rename(this, CResourceString(40033, "输入新的汇总表名"), m_list->item(row)->text());
    if (rename.exec() != QDialog::Accepted)
        return;
    const QString name = rename.Text();
    if (!AcceptListName(name, DefinitionNames(), row))
        return;
    // The working definition and its row must get the name together, because DefinitionNames reads
    // the names from the rows.
    m_working.m_bomDefines[row].m_strName = name;
    m_list->item(row)->setText(name);
}

// The definition leaves the working configuration only; its file in "BOMs" goes when OK saves the
// configuration, so Cancel can still bring it back.
void CBomTableSetDlg::OnDelete()
{
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    const QString question = FormatText(
        CResourceString(40028, "确定要删除 %s 配置吗？注：此选项不可恢复！"), {m_list->item(row)->text()});
    if (sys::prompts().messageBox(question, QString(), sys::MB_OKCANCEL) != sys::IDOK)
        return;
    m_working.m_bomDefines.removeAt(row);
    // takeItem hands over ownership, so the item has to be deleted here.
    delete m_list->takeItem(row);
    // Selects the row above the deleted one: after row 2 goes, row 1 is selected. Deleting row 0
    // gives max(0, -1) = 0, the new first row, and an emptied list gives -1.
    m_list->setCurrentRow(m_list->count() == 0 ? -1 : std::max(0, row - 1));
    UpdateButtons();
}

void CBomTableSetDlg::accept()
{
    // A page that was never activated has loaded nothing; storing its m_working would replace the
    // definitions with an unfilled copy.
    if (m_filled) {
        if (!m_current) {
            const CSettingsScope scope(m_context, m_strIndustry);
            // The context is tested first, because WorkingSet is called through it. When Deliver
            // fails, the return skips QDialog::accept and the user's settings are not touched.
            if (m_context && !scope.Deliver(m_working, m_context->WorkingSet().m_cBomConfig)) {
                // The page stays open with its edits, so nothing is lost.
                sys::prompts().messageBox(QStringLiteral("配置“%1”的汇总表无法保存。").arg(m_strIndustry), QString(),
                                          sys::MB_OK | sys::MB_ICONERROR);
                return;
            }
        }
        MainUserPreference::m_cBomConfig = m_working;
    }
    QDialog::accept();
}
