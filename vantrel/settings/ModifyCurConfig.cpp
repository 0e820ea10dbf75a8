/*
 * Edits configurations in memory and applies the outcome to the open task. FillEntries reads one
 * initial set for each entry of the combo box; OnModify opens the all-settings dialog on the
 * entry's edited set, or else its initial one, and keeps accepted changes in m_edited; accept
 * compares both sets of the selected entry and hands the changed objects to the task. Sets are
 * found by m_strName, so that name must equal the combo text.
 */
#include "vantrel/settings/ModifyCurConfig.h"

#include "platform/framework/HlError.h"
#include "platform/framework/ResourceString.h"
#include "platform/framework/SettingConfig.h"
#include "platform/system/Prompt.h"
#include "vantrel/core/VantrelDoc.h"
#include "vantrel/settings/BomAllSettingDlg.h"
#include "vantrel/settings/DialogKit.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Each folder directly under the user configuration folder counts as a named configuration. The
// order is left open because FillEntries sorts the combo box.
QStringList ConfigurationFolders()
{
    return QDir(GetUserConfigFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
}

bool Differs(const CConfigurationSet& a, const CConfigurationSet& b)
{
    // Objects are paired by position, so both sets must list the same kinds in the same order.
    const auto left = a.Objects(), right = b.Objects();
    for (size_t i = 0; i < left.size(); ++i)
        if (left[i]->Compare(*right[i]) != 0)
            return true;
    return false;
}

template <class Sets>
auto FindSet(Sets& sets, const QString& name)
{
    // Gives end() for an unknown name; callers must test for it before they use the result.
    return std::find_if(sets.begin(), sets.end(), [&](const CConfigurationSet& set) { return set.m_strName == name; });
}

// The edited objects that differ from the initial ones, in the order they are applied.
QList<CSettingConfig*> ChangedObjects(CConfigurationSet& edited, const CConfigurationSet& initial)
{
    // ApplyConfigs gets the objects in the order of this table. A kind left out here could be
    // edited and kept in m_edited, but would not reach the task.
    const std::pair<CSettingConfig*, const CSettingConfig*> kinds[] = {
        {&edited.m_cBomConfig, &initial.m_cBomConfig},
        {&edited.m_cCandidatePaperList, &initial.m_cCandidatePaperList},
        {&edited.m_cDwgSettingConfig, &initial.m_cDwgSettingConfig},
        {&edited.m_cInforDiggerConfig, &initial.m_cInforDiggerConfig},
        {&edited.m_cPdfConvertConfig, &initial.m_cPdfConvertConfig},
        {&edited.m_cPredefineDrawingFormList, &initial.m_cPredefineDrawingFormList},
        {&edited.m_cPrintSettingConfig, &initial.m_cPrintSettingConfig},
        {&edited.m_cProportionList, &initial.m_cProportionList},
    };
    // Holds pointers into the edited set, good only while that set stays in place. A change that
    // was later undone compares equal and drops out.
    QList<CSettingConfig*> changed;
    for (const auto& [now, before] : kinds)
        if (now->Compare(*before) != 0)
            changed << now;
    return changed;
}

}  // namespace

CModifyCurConfig::CModifyCurConfig(CVantrelDoc& task, QWidget* parent) : QDialog(parent), m_task(task)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("修改项目配置"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("当前项目配置：")));
    // Only its entries: a typed name would edit a set that has nothing but its name.
    m_combo = dlgkit::Named(new QComboBox, IDC_CONFIG);
    row->addWidget(m_combo, 1);
    QPushButton* modify = dlgkit::Button(QStringLiteral("修改(&M)..."), IDC_MODIFY);
    row->addWidget(modify);
    layout->addLayout(row);
    layout->addLayout(dlgkit::OkCancelRow(this));
    connect(modify, &QPushButton::clicked, this, [this] { OnModify(); });
    FillEntries();
}

void CModifyCurConfig::FillEntries()
{
    m_strTaskConfig = m_task.Project().GetCurrentIndustry();
    // For a task configuration X the entry reads "当前配置(X)", which keeps it apart from a folder X
    // listed beside it.
    m_strTaskEntry = QStringLiteral("当前配置(") + m_strTaskConfig + QLatin1Char(')');
    m_combo->addItem(m_strTaskEntry);
    // The reference is used only until the next emplaceBack, which may move the elements of the
    // list.
    CConfigurationSet& own = m_initial.emplaceBack();
    own.m_strName = m_strTaskEntry;
    // A kind the task does not hold keeps its object as constructed.
    for (CSettingConfig* object : own.Objects())
        if (const HlSmartPtr<CSettingConfig> held = m_task.TaskConfig(object->GetRuntimeClass()))
            object->Assign(*held);
    for (const QString& name : ConfigurationFolders()) {
        // A folder named exactly like the task's entry is skipped, since two sets of one name
        // could not be told apart by FindSet.
        if (m_combo->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
            continue;
        m_combo->addItem(name);
        CConfigurationSet& named = m_initial.emplaceBack();
        named.m_strName = name;
        for (CSettingConfig* object : named.Objects())
            object->Load(name);
    }
    m_combo->model()->sort(0);
    // Sorting has moved the rows, so the task's entry is looked up again by its text.
    m_combo->setCurrentIndex(m_combo->findText(m_strTaskEntry, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// The task's own objects serve when its configuration is gone or no longer what the task holds.
bool CModifyCurConfig::TaskDiffersFromItsConfiguration() const
{
    const QString name = m_task.Project().GetCurrentIndustry();
    if (!ConfigurationFolders().contains(name))
        return true;
    try {
        // A comparison that fails with HlError counts as a difference, like a nonzero result.
        return m_task.CompareConfigs(name) != 0;
    } catch (const HlError&) {
        return true;
    }
}

void CModifyCurConfig::OnModify()
{
    const QString name = m_combo->currentText();
    CBomAllSettingDlg settings(this);
    settings.m_strConfigName = name;
    settings.m_bInMemory = true;
    settings.m_pTask = &m_task;
    settings.m_bTaskEntry = name == m_strTaskEntry;
    settings.m_bTaskSource = settings.m_bTaskEntry && TaskDiffersFromItsConfiguration();
    const auto edited = FindSet(m_edited, name);
    const auto initial = FindSet(m_initial, name);
    // A second edit starts from the first one's result; the initial set is never changed, so
    // accept can still measure the whole difference.
    if (edited != m_edited.end())
        settings.WorkingSet() = *edited;
    else if (initial != m_initial.end())
        settings.WorkingSet() = *initial;
    // FindSet looks for this name once the set has been put into m_edited.
    settings.WorkingSet().m_strName = name;
    if (settings.exec() != QDialog::Accepted)
        return;
    // OK without a difference stores nothing, so an entry that was only looked at gets no edited
    // set.
    if (edited != m_edited.end()) {
        if (Differs(*edited, settings.WorkingSet()))
            *edited = settings.WorkingSet();
    } else if (initial != m_initial.end() && Differs(*initial, settings.WorkingSet())) {
        m_edited.append(settings.WorkingSet());
    }
}

void CModifyCurConfig::accept()
{
    const QString name = m_combo->currentText();
    const auto edited = FindSet(m_edited, name);
    const auto initial = FindSet(m_initial, name);
    // Only the selected entry counts; edits of other entries are dropped with the dialog. An entry
    // without edits gives an empty list, and OK just closes.
    const QList<CSettingConfig*> changed = edited != m_edited.end() && initial != m_initial.end()
                                               ? ChangedObjects(*edited, *initial)
                                               : QList<CSettingConfig*>();
    if (!changed.isEmpty()) {
        const bool own = name == m_strTaskEntry;
        // A refusal returns before QDialog::accept, so the dialog stays open and keeps its edits.
        if (!own && !sys::prompts().question(CResourceString(40717, "是否将此配置应用于当前项目"), QString()))
            return;
        const std::vector<const CInforObject*> objects(changed.cbegin(), changed.cend());
        m_task.ApplyConfigs(objects.data(), int(objects.size()), nullptr);
        // The task's own entry puts back the name read when the dialog opened.
        m_task.Project().SetCurrentIndustry(own ? m_strTaskConfig : QString());
    }
    QDialog::accept();
}
