/*
 * Manages named configurations directly as folders: the text of a list entry is the folder's name,
 * and the list widget is the one record of the names that the handlers consult. A button runs its
 * handler, which asks the user, checks the name and then works on the disk at once, so closing the
 * dialog with Cancel takes nothing back. New, rename and import touch the list after their folder
 * step has succeeded; editing is handed to CBomAllSettingDlg. Import and export go through a
 * temporary folder that lives as long as the handler's local variable.
 */
#include "vantrel/settings/BomSettingDlg.h"

#include "platform/framework/InforProject.h"
#include "platform/framework/ResourceString.h"
#include "platform/framework/SettingConfig.h"
#include "platform/framework/UserPreference.h"
#include "platform/system/Folders.h"
#include "platform/system/Prompt.h"
#include "vantrel/layout/FolderZipper.h"
#include "vantrel/settings/BomAllSettingDlg.h"
#include "vantrel/settings/DialogKit.h"
#include "vantrel/settings/FolderHelpers.h"
#include "vantrel/settings/RenameDlg.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

// Returns void, so a void handler can report and leave in one statement: return Tell(...).
void Tell(const QString& text) { sys::prompts().messageBox(text, QString(), sys::MB_OK); }
void TellFailure(const QString& text) { sys::prompts().messageBox(text, QString(), sys::MB_OK | sys::MB_ICONERROR); }

QString Exists(const QString& name) { return FormatText(CResourceString(40030, "%s  已经存在"), {name}); }
QString NewNamePrompt() { return CResourceString(40029, "输入新的配置名"); }

// The sub-folders of a folder.
QStringList SubFolders(const QString& folder)
{
    // Hidden folders count as configurations too. The order is left open because AddSorted finds
    // the place of each name itself.
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
}

// A private folder beside the configuration folder, so that what is made there is moved in with a rename.
std::unique_ptr<QTemporaryDir> PrivateFolder()
{
    // The folder is a sibling of the configuration folder, not a child, or SubFolders would list
    // it as a configuration. QTemporaryDir deletes it with its contents when the returned pointer
    // dies, so a caller must hold the pointer until it has finished with the files.
    auto folder = std::make_unique<QTemporaryDir>(QDir(GetUserConfigFolder()).absoluteFilePath(
        QStringLiteral("../config-work-XXXXXX")));
    // A folder that could not be made becomes null, so callers need to test the pointer alone.
    return folder->isValid() ? std::move(folder) : nullptr;
}

// What a configuration file may unpack to: a configuration is a few setting files and definitions of a few
// MB each at most (summary pages read every definition whole).
constexpr UnzipLimits kConfigFileLimits{2000, qint64(4) << 20, qint64(32) << 20, qint64(32) << 20};

// Why a configuration file could not be unpacked, in the user's words.
QString UnpackFailure(const QString& file, UnzipProblem problem, const sys::InputFileError& refusal = {})
{
    // There is no default branch, so a compiler that warns about unhandled enumerators points here
    // when UnzipProblem grows.
    switch (problem) {
    case UnzipProblem::kUnopened:
        // The refusal brings its own wording, so the file name is not inserted here; the other
        // cases do not use the refusal.
        return refusal.text() + QStringLiteral("，未导入。");
    case UnzipProblem::kUnreadable:
        return QStringLiteral("配置文件“%1”已损坏或不是配置文件，未导入。").arg(file);
    case UnzipProblem::kUnsafeEntry:
        return QStringLiteral("配置文件“%1”含有指向配置文件夹以外的条目（绝对路径、“..”或链接），未导入。").arg(file);
    // The numbers come from kConfigFileLimits, so the message follows a changed limit. Shifting
    // right by 20 turns bytes into MB: 4 << 20 bytes is shown as 4, and 32 << 20 as 32.
    case UnzipProblem::kTooLarge:
        return QStringLiteral("配置文件“%1”解压后超过导入的限度（最多%2个条目，每个文件最大%3 MB，合计最大%4 MB），未导入。")
            .arg(file)
            .arg(kConfigFileLimits.maxEntries)
            .arg(kConfigFileLimits.maxEntryBytes >> 20)
            .arg(kConfigFileLimits.maxTotalBytes >> 20);
    // Neither value has a text of its own; both fall through to the general message below.
    // OnImport passes kWriteFailed when no private folder could be made.
    case UnzipProblem::kWriteFailed:
    case UnzipProblem::kNone:
        break;
    }
    return QStringLiteral("配置文件“%1”无法导入。").arg(file);
}

// The export name: the configuration's, raised until nothing in the folder bears it or it with ".cfg".
QString ExportName(const QString& name, const QString& folder)
{
    // Hidden and system entries are listed as well, so a name the user cannot see in the folder
    // still counts as taken. The folder is read anew on each call, which lets an export of several
    // configurations see the files it has just written.
    const QStringList taken = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    QString exported = name;
    while (taken.contains(exported) || taken.contains(exported + QStringLiteral(".cfg")))
        exported = IncrementTrailingNumber(exported);
    return exported;
}

}  // namespace

// The controls must exist before FillList, which adds to m_list and switches m_delete.
CBomSettingDlg::CBomSettingDlg(QWidget* parent, CInforProject* activeTask) : QDialog(parent), m_pTask(activeTask)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("信息提取及汇总表配置管理器"));
    BuildControls();
    FillList();
}

void CBomSettingDlg::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_list = dlgkit::Named(new QListWidget, IDC_LIST);
    // Several rows can be selected at once, so the handlers that work on one configuration check
    // that the selection holds exactly one.
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setMinimumSize(dlgkit::DluX(150), dlgkit::DluY(120));
    row->addWidget(m_list, 1);
    auto* buttons = new QVBoxLayout;
    QPushButton* add = dlgkit::Button(QStringLiteral("新建..."), IDC_NEW);
    // Modify, rename and delete are kept as members because the selection switches them on and
    // off; the other buttons stay as they are made and need no member.
    m_modify = dlgkit::Button(QStringLiteral("修改..."), IDC_MODIFY);
    m_rename = dlgkit::Button(QStringLiteral("重命名"), IDC_RENAME);
    m_delete = dlgkit::Button(QStringLiteral("删除"), IDC_DELETE);
    QPushButton* exportOne = dlgkit::Button(QStringLiteral("导出配置..."), IDC_EXPORT);
    QPushButton* exportAll = dlgkit::Button(QStringLiteral("导出所有..."), IDC_EXPORT_ALL);
    QPushButton* import = dlgkit::Button(QStringLiteral("导入配置..."), IDC_IMPORT);
    for (QPushButton* b : {add, m_modify, m_rename, m_delete, exportOne, exportAll, import})
        buttons->addWidget(b);
    buttons->addStretch();
    row->addLayout(buttons);
    layout->addLayout(row);
    layout->addLayout(dlgkit::OkCancelRow(this));

    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { m_delete->setEnabled(false); });
    connect(add, &QPushButton::clicked, this, [this] { OnNew(); });
    connect(m_modify, &QPushButton::clicked, this, [this] { OnModify(); });
    connect(m_rename, &QPushButton::clicked, this, [this] { OnRename(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(exportOne, &QPushButton::clicked, this, [this] { OnExport(false); });
    connect(exportAll, &QPushButton::clicked, this, [this] { OnExport(true); });
    connect(import, &QPushButton::clicked, this, [this] { OnImport(); });
}

void CBomSettingDlg::FillList()
{
    {
        // The connections already exist, so without the blocker selecting row 0 would run
        // OnSelectionChanged, which could enable the delete button. The block ends with the inner
        // scope, before the button is set.
        const QSignalBlocker block(m_list);
        for (const QString& name : SubFolders(GetUserConfigFolder()))
            AddSorted(name);
        if (m_list->count() > 0)
            m_list->setCurrentRow(0);
    }
    // Delete starts disabled even when the first entry is not in use; it becomes available when
    // the user changes the selection.
    m_delete->setEnabled(false);
}

QStringList CBomSettingDlg::Names() const
{
    QStringList names;
    for (int i = 0; i < m_list->count(); ++i)
        names << m_list->item(i)->text();
    return names;
}

// The list is sorted as the user reads it, letter case aside; an existing entry is not added again.
void CBomSettingDlg::AddSorted(const QString& name)
{
    const QStringList names = Names();
    // The comparison is exact, so names that differ in letter case get separate entries. An import
    // that replaced a listed configuration ends here without a second entry.
    if (names.contains(name))
        return;
    int at = 0;
    // Stops at the first entry that sorts after the name; one equal but for case is passed over.
    // With "a", "B", "c" in the list, "b" passes "a" and "B" and goes in at index 2.
    while (at < names.size() && names[at].compare(name, Qt::CaseInsensitive) <= 0)
        ++at;
    m_list->insertItem(at, name);
}

QString CBomSettingDlg::ConfigurationInUse() const
{
    // An active task takes precedence over the user's setting. The result decides what may not be
    // deleted and whether a rename must be passed on to the stored names.
    return m_pTask ? m_pTask->GetCurrentIndustry() : MainUserPreference::m_strCurrentIndustry;
}

QString CBomSettingDlg::DefaultNewName(const QStringList& names)
{
    const QString prefix = QStringLiteral("配置");
    // Starting at 1 makes "配置2" the first proposal when no name carries a larger number. For
    // "配置3", "配置12b" and "abc" the values read are 3 and 12, "abc" is skipped, and the proposal is
    // "配置13".
    qlonglong largest = 1;
    for (const QString& name : names) {
        if (!name.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const QString rest = name.mid(prefix.size());
        qsizetype digits = 0;
        // isDigit also accepts digits of other scripts; the limit of 128 keeps the run to ASCII
        // digits, which toLongLong can read.
        while (digits < rest.size() && rest[digits].isDigit() && rest[digits].unicode() < 128)
            ++digits;
        // At most 18 digits are read, so the value stays below 10^18, fits a qlonglong, and adding
        // 1 cannot overflow. A name with no digits after the prefix yields 0 and leaves the
        // largest unchanged.
        largest = std::max(largest, rest.left(std::min<qsizetype>(digits, 18)).toLongLong());
    }
    return FormatText(CResourceString(40031, "配置%d"), {QString::number(largest + 1)});
}

void CBomSettingDlg::OnSelectionChanged()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    const bool one = selected.size() == 1;
    m_modify->setEnabled(one);
    m_rename->setEnabled(one);
    // The size test comes first, so selected[0] is not read from an empty selection.
    m_delete->setEnabled(one && selected[0]->text() != ConfigurationInUse());
}

bool CBomSettingDlg::CheckName(const QString& name)
{
    // Gate for every name that is to become a folder, whether typed by the user or found in an
    // imported file. It reports a refusal itself, so callers just return.
    if (IsValidConfigName(name))
        return true;
    Tell(QStringLiteral("“%1”不能作为配置名称：名称不能为空，不能是“.”或“..”，不能含有“/”“\\”或控制字符，"
                        "也不能是“ LastSettings”。").arg(name));
    return false;
}

void CBomSettingDlg::RunAllSettings(const QString& name, bool isNew)
{
    // The name and flag must be set before exec, because the first show makes the pages. The
    // result is not used: after OnNew the folder and the list entry stay even when this dialog is
    // cancelled.
    CBomAllSettingDlg settings(this);
    settings.m_strConfigName = name;
    settings.m_bNewConfig = isNew;
    settings.exec();
}

void CBomSettingDlg::OnNew()
{
    CRenameDlg ask(this, NewNamePrompt(), DefaultNewName(Names()), CResourceString(40032, "新建配置"));
    if (ask.exec() != QDialog::Accepted)
        return;
    const QString name = ask.Text();
    if (!CheckName(name))
        return;
    // Letter case is ignored here, since on a file system that does the same, two such names would
    // be one folder.
    if (Names().contains(name, Qt::CaseInsensitive))
        return Tell(Exists(name));
    // The folder comes before the list entry, so a failure leaves no entry without a folder.
    if (!sys::folders::ensure(NamedConfigFolder(name)))
        return TellFailure(QStringLiteral("无法建立配置“%1”的文件夹。").arg(name));
    m_list->addItem(name);
    m_list->clearSelection();
    // The new entry was appended, so the last row is the right one. Selecting it runs
    // OnSelectionChanged, which sets the buttons for it.
    m_list->setCurrentRow(m_list->count() - 1, QItemSelectionModel::ClearAndSelect);
    RunAllSettings(name, true);
}

void CBomSettingDlg::OnModify()
{
    // The current item is null in an empty list, where the button can still be enabled.
    if (QListWidgetItem* item = m_list->currentItem())
        RunAllSettings(item->text(), false);
}

void CBomSettingDlg::OnRename()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.size() != 1)
        return;
    QListWidgetItem* item = selected[0];
    const QString old = item->text();
    CRenameDlg ask(this, NewNamePrompt(), old);
    if (ask.exec() != QDialog::Accepted)
        return;
    const QString name = ask.Text();
    // An unchanged name ends the rename silently, before the test for existing names would report
    // the entry's own name.
    if (name == old || !CheckName(name))
        return;
    // The match is exact, unlike in OnNew, so a configuration can be renamed to the same name in
    // other letter case.
    if (Names().contains(name))
        return Tell(Exists(name));
    // The name changes only with its folder.
    if (!QDir().rename(NamedConfigFolder(old), NamedConfigFolder(name)))
        return TellFailure(QStringLiteral("配置“%1”无法改名为“%2”。").arg(old, name));
    // The folder has already moved, so the stored names must follow or they would point to a
    // folder that is gone. The test has to run before the assignment, because without a task
    // ConfigurationInUse reads the very value that is changed.
    if (old == ConfigurationInUse()) {
        MainUserPreference::m_strCurrentIndustry = name;
        if (m_pTask)
            m_pTask->SetCurrentIndustry(name);
    }
    item->setText(name);
}

void CBomSettingDlg::OnDelete()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    // Repeats the rule behind the button's state, so the configuration in use stays protected
    // however the handler is reached.
    if (selected.size() != 1 || selected[0]->text() == ConfigurationInUse())
        return;
    // The name is copied now because the item is destroyed before the folder is deleted.
    const QString name = selected[0]->text();
    const QString question = FormatText(CResourceString(40028, "确定要删除 %s 配置吗？注：此选项不可恢复！"), {name});
    if (sys::prompts().messageBox(question, QString(), sys::MB_OKCANCEL) != sys::IDOK)
        return;
    // Destroying a QListWidgetItem also takes it out of its list.
    delete selected[0];
    const QList<QListWidgetItem*> inUse = m_list->findItems(MainUserPreference::m_strCurrentIndustry, Qt::MatchExactly);
    if (!inUse.isEmpty())
        m_list->setCurrentItem(inUse[0], QItemSelectionModel::ClearAndSelect);
    // Selecting an entry above may have run OnSelectionChanged and enabled the button, so it is
    // switched off last.
    m_delete->setEnabled(false);
    DeleteDirectory(NamedConfigFolder(name));
}

void CBomSettingDlg::OnImport()
{
    const auto chosen = sys::prompts().openFileName(QString(), QString(), QStringLiteral("HarluneVantrel配置文件 (*.cfg)|*.cfg||"));
    if (!chosen)
        return;
    const QString file = QFileInfo(*chosen).fileName();
    const auto work = PrivateFolder();
    if (!work)
        return TellFailure(UnpackFailure(file, UnzipProblem::kWriteFailed));
    // Whatever a refused file left in the work folder goes with it.
    CFolderZipper zipper;
    // Unpacking stays in the work folder and within the limits; the configuration folder is not
    // touched until InstallImported moves the result.
    if (!zipper.UnzipToFolder(work->path(), *chosen, kConfigFileLimits))
        return TellFailure(UnpackFailure(file, zipper.Problem(), zipper.Refusal()));
    // Hidden and system entries are listed too, so a stray file beside the configuration's folder
    // makes the count 2 and the import is refused.
    const QStringList roots = QDir(work->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    if (roots.size() != 1 || !QFileInfo(work->filePath(roots[0])).isDir())
        return TellFailure(QStringLiteral("配置文件“%1”应当只含一个配置文件夹。").arg(file));
    // The configuration is named after the folder inside the archive, not after the file: "A.cfg"
    // holding the folder "B" is imported as "B".
    const QString name = roots[0];
    // The name is checked before InstallImported builds a path from it. Both report their own
    // failure or end on the user's refusal, so nothing is added here.
    if (!CheckName(name) || !InstallImported(name, work->filePath(name)))
        return;
    Tell(FormatText(CResourceString(40694, "成功导入配置文件：“%s”到Harlune配置目录"), {name}));
    AddSorted(name);
}

// Moves the unpacked configuration in; one that exists is replaced only when the user agrees, and comes back
// when the new one cannot be moved in.
bool CBomSettingDlg::InstallImported(const QString& name, const QString& unpacked)
{
    const QString target = NamedConfigFolder(name);
    // The replaced configuration is parked next to the unpacked one, inside the work folder, and
    // so disappears with it when OnImport returns. For an import named "B" it is parked as
    // "B.old".
    const QString aside = unpacked + QStringLiteral(".old");
    const bool exists = QFileInfo::exists(target);
    if (exists) {
        if (!sys::prompts().question(QStringLiteral("配置“%1”已经存在，要用导入的配置替换它吗？").arg(name), QString()))
            return false;
        // The old folder has to leave first, because the rename below does not replace an existing
        // folder. When this step fails, nothing has been moved yet.
        if (!QDir().rename(target, aside)) {
            TellFailure(QStringLiteral("配置“%1”无法替换。").arg(name));
            return false;
        }
    }
    if (QDir().rename(unpacked, target))
        return true;
    if (exists)
        QDir().rename(aside, target);
    TellFailure(QStringLiteral("配置“%1”无法导入。").arg(name));
    return false;
}

void CBomSettingDlg::OnExport(bool all)
{
    const auto chosen = sys::prompts().folder(CResourceString(40693, "选择配置文件的导出路径"), QString());
    if (!chosen)
        return;
    // An empty path is not the same as a cancelled choice, which ended silently above.
    if (chosen->isEmpty())
        return Tell(QStringLiteral("failed!"));
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.size() != 1)
        return;
    const QString folder = QDir::cleanPath(*chosen) + QLatin1Char('/');
    const QStringList names = all ? Names() : QStringList{selected[0]->text()};
    QString last;
    for (const QString& name : names) {
        // The name is worked out just before each file is written, so it also avoids files written
        // earlier in this loop. After the loop, last serves the message for a single export.
        last = ExportName(name, folder);
        // The first failure ends the export; files written before it stay in the folder.
        if (!ExportOne(name, folder + last))
            return TellFailure(QStringLiteral("配置“%1”无法导出。").arg(name));
    }
    if (all)
        Tell(FormatText(CResourceString(40711, "成功导出全部配置文件到路径“%s”下"), {folder}));
    else
        Tell(FormatText(CResourceString(40695, "成功导出配置文件：“%s”到路径“%s”下"), {last, folder}));
}

// Packs a private copy of the configuration under the export name into "<target>.cfg"; the configuration's
// own folder is never renamed.
bool CBomSettingDlg::ExportOne(const QString& name, const QString& target)
{
    const auto work = PrivateFolder();
    if (!work)
        return false;
    // The copy bears the export name because import takes the configuration's name from the folder
    // in the archive. For the target "D:/out/A2" the copy is "A2", and the file comes back as the
    // configuration "A2".
    const QString copy = work->filePath(QFileInfo(target).fileName());
    CFolderZipper zipper;
    // Packing starts only after the copy succeeded, and 1 is the one result of ZipFolder taken as
    // success. The copy goes away with the work folder in either case.
    return CopyFolderWithShell(NamedConfigFolder(name), copy) &&
           zipper.ZipFolder(copy, target + QStringLiteral(".cfg")) == 1;
}
