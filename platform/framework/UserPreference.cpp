/*
 * Moves the static preference values between memory and the registry, and runs the plug-ins'
 * settings dialogs. Reading first checks that the key exists, then fetches value by value, leaving
 * a member as it was where nothing is stored; writing tries every value and returns one combined
 * result. Both directions go through PreferenceKey, so a value needs the same name in both. The
 * dialogs stand apart from this path: the setters install function objects, and the Change methods
 * call them.
 */
#include "platform/framework/UserPreference.h"

#include "platform/framework/AppProfile.h"
#include "platform/system/Registry.h"

namespace {

// Strings at namespace scope are built in the order they are declared, so kBase has to stay above
// the two keys that start with it.
const QString kBase = AppProfileKey() + QLatin1Char('\\');
const QString kMainKey = kBase + QStringLiteral("Preference");
// Ends in a backslash so that a plug-in's name can be appended directly.
const QString kPluginKey = kBase + QStringLiteral("Plugins\\");

// One place for the registry access of every preference class.
class PreferenceKey {
public:
    explicit PreferenceKey(QString key) : m_key(std::move(key)) {}

    bool exists() const { return sys::Registry::keyExists(sys::RegRoot::CurrentUser, m_key); }

    // An absent value leaves the argument untouched, so whatever the member held before the call
    // serves as its default.
    void read(const char* name, int& value) const
    {
        if (auto stored = sys::Registry::readDword(sys::RegRoot::CurrentUser, m_key, QString::fromLatin1(name)))
            value = int(*stored);
    }
    void read(const char* name, QString& value) const
    {
        if (auto stored = sys::Registry::readString(sys::RegRoot::CurrentUser, m_key, QString::fromLatin1(name)))
            value = *stored;
    }
    // The value is named by the object's run-time class, so one key can hold only one
    // configuration of a class; a second would share the same value.
    void read(CSettingConfig& config) const
    {
        const QString name = config.GetRuntimeClass()->ClassName();
        if (auto stored = sys::Registry::readString(sys::RegRoot::CurrentUser, m_key, name)) {
            // An unreadable document leaves the defaults: parse into a copy first.
            std::unique_ptr<CSettingConfig> copy(config.Clone());
            if (copy->FromXml(stored->toUtf8()))
                config.Assign(*copy);
        }
    }

    bool write(const char* name, int value) const
    {
        // A negative int survives the round trip: -1 is stored as 4294967295, and the cast in read
        // turns it back into -1.
        return sys::Registry::writeDword(sys::RegRoot::CurrentUser, m_key, QString::fromLatin1(name),
                                         quint32(value));
    }
    bool write(const char* name, const QString& value) const
    {
        return sys::Registry::writeString(sys::RegRoot::CurrentUser, m_key, QString::fromLatin1(name), value);
    }
    bool write(const CSettingConfig& config) const
    {
        // The document is UTF-8 bytes while the registry call takes a QString; the toUtf8 in the
        // matching read turns it back.
        return sys::Registry::writeString(sys::RegRoot::CurrentUser, m_key, config.GetRuntimeClass()->ClassName(),
                                          QString::fromUtf8(config.ToXml()));
    }

private:
    QString m_key;
};

}  // namespace

HlKeptObject<CInforDiggerConfig> MainUserPreference::m_cInforDiggerConfig;
HlKeptObject<CBOMConfig> MainUserPreference::m_cBomConfig;
HlKeptObject<CPrintSettingConfig> MainUserPreference::m_cPrintSettingConfig;
HlKeptObject<CPdfConvertConfig> MainUserPreference::m_cPdfConvertConfig;
HlKeptObject<CCandidatePaperList> MainUserPreference::m_cCandidatePaperList;
HlKeptObject<CProportionList> MainUserPreference::m_cProportionList;
HlKeptObject<CPredefineDrawingFormList> MainUserPreference::m_cPredefineDrawingFormList;
QString MainUserPreference::m_strCurrentIndustry;
int MainUserPreference::m_nTaskType = 0;
// A flag has to be an int to be read, because PreferenceKey::read takes an int reference and a
// bool would not bind to it.
int MainUserPreference::m_bDigInformation = 1;
int MainUserPreference::m_bShowSettingDlgWhileNewTask = 0;
int MainUserPreference::m_nShowPrintOptionDlg = 1;
QString MainUserPreference::m_strDefaultAddFilePath;
// One minute.
int MainUserPreference::m_nFileOutputTimeout = 60000;
int MainUserPreference::m_bShowDrawingExportProgressDlg = 1;
QString MainUserPreference::m_strTmpFileDirectory;
int MainUserPreference::m_bClearTmpFileWhileBeginExport = 0;

HlKeptObject<CDwgSettingConfig> DWGUserPreference::m_cDwgSettingConfig;
HlKeptObject<CDwgOutputConfig> DWGUserPreference::m_cDwgOutputConfig;
HlKeptObject<CPdfSettingConfig> PDFUserPreference::m_cPdfSettingConfig;
HlKeptObject<CPltSettingConfig> PLTUserPreference::m_cPltSettingConfig;

// False means that the key itself is absent, and then no member has changed. With the key there
// the result is true, even if single values are missing from it.
bool MainUserPreference::readFromRegistry()
{
    const PreferenceKey key(kMainKey);
    if (!key.exists())
        return false;
    // These names must match the ones in writeToRegistry; renaming one in both places abandons the
    // value already stored under the old name.
    key.read("CurrentIndustry", m_strCurrentIndustry);
    key.read("TaskType", m_nTaskType);
    key.read("DigInformation", m_bDigInformation);
    key.read("ShowSettingDlgWhileNewTask", m_bShowSettingDlgWhileNewTask);
    key.read("ShowPrintOptionDlg", m_nShowPrintOptionDlg);
    key.read("DefaultAddFilePath", m_strDefaultAddFilePath);
    key.read("FileOutputTimeout", m_nFileOutputTimeout);
    key.read("ShowDrawingExportProgressDlg", m_bShowDrawingExportProgressDlg);
    key.read("TmpFileDirectory", m_strTmpFileDirectory);
    key.read("ClearTmpFileWhileBeginExport", m_bClearTmpFileWhileBeginExport);
    // The base pointers let one read overload serve all the configurations. A configuration added
    // here belongs in the list of writeToRegistry too, or its changes are not kept.
    for (CSettingConfig* config : std::initializer_list<CSettingConfig*>{
             &m_cInforDiggerConfig, &m_cBomConfig, &m_cPrintSettingConfig, &m_cPdfConvertConfig,
             &m_cCandidatePaperList, &m_cProportionList, &m_cPredefineDrawingFormList})
        key.read(*config);
    return true;
}

bool MainUserPreference::writeToRegistry()
{
    const PreferenceKey key(kMainKey);
    bool ok = key.write("CurrentIndustry", m_strCurrentIndustry);
    // The write stands left of the && so that it runs even after an earlier failure; with ok
    // first, one failed value would skip all those after it.
    ok = key.write("TaskType", m_nTaskType) && ok;
    ok = key.write("DigInformation", m_bDigInformation) && ok;
    ok = key.write("ShowSettingDlgWhileNewTask", m_bShowSettingDlgWhileNewTask) && ok;
    ok = key.write("ShowPrintOptionDlg", m_nShowPrintOptionDlg) && ok;
    ok = key.write("DefaultAddFilePath", m_strDefaultAddFilePath) && ok;
    ok = key.write("FileOutputTimeout", m_nFileOutputTimeout) && ok;
    ok = key.write("ShowDrawingExportProgressDlg", m_bShowDrawingExportProgressDlg) && ok;
    ok = key.write("TmpFileDirectory", m_strTmpFileDirectory) && ok;
    ok = key.write("ClearTmpFileWhileBeginExport", m_bClearTmpFileWhileBeginExport) && ok;
    for (const CSettingConfig* config : std::initializer_list<const CSettingConfig*>{
             &m_cInforDiggerConfig, &m_cBomConfig, &m_cPrintSettingConfig, &m_cPdfConvertConfig,
             &m_cCandidatePaperList, &m_cProportionList, &m_cPredefineDrawingFormList})
        ok = key.write(*config) && ok;
    return ok;
}

bool DWGUserPreference::readFromRegistry()
{
    // Both DWG configurations share this key without colliding, as each value carries its own
    // class name.
    const PreferenceKey key(kPluginKey + QStringLiteral("DWG"));
    if (!key.exists())
        return false;
    key.read(m_cDwgSettingConfig);
    key.read(m_cDwgOutputConfig);
    return true;
}

bool DWGUserPreference::writeToRegistry()
{
    const PreferenceKey key(kPluginKey + QStringLiteral("DWG"));
    const bool ok = key.write(m_cDwgSettingConfig);
    // The second write is the left operand, so it is tried even when the first has failed.
    return key.write(m_cDwgOutputConfig) && ok;
}

bool PDFUserPreference::readFromRegistry()
{
    const PreferenceKey key(kPluginKey + QStringLiteral("PDF"));
    if (!key.exists())
        return false;
    key.read(m_cPdfSettingConfig);
    return true;
}

bool PDFUserPreference::writeToRegistry()
{
    return PreferenceKey(kPluginKey + QStringLiteral("PDF")).write(m_cPdfSettingConfig);
}

bool PLTUserPreference::readFromRegistry()
{
    const PreferenceKey key(kPluginKey + QStringLiteral("PLT"));
    if (!key.exists())
        return false;
    key.read(m_cPltSettingConfig);
    return true;
}

bool PLTUserPreference::writeToRegistry()
{
    return PreferenceKey(kPluginKey + QStringLiteral("PLT")).write(m_cPltSettingConfig);
}

bool OVGUserPreference::readFromRegistry()
{
    return PreferenceKey(kPluginKey + QStringLiteral("OVG")).exists();
}

namespace {

// Each dialog slot is a static inside a function, built on first use, so a setter called during
// another file's static initialisation already finds it constructed. The reference returned lets
// the setter assign to the same object that the Change method later calls.
PluginSettingsDialog& DwgSettingDialog()
{
    static PluginSettingsDialog dialog;
    return dialog;
}
DwgSettingObjectDialog& DwgSettingObjectDialogHook()
{
    static DwgSettingObjectDialog dialog;
    return dialog;
}
PluginSettingsDialog& DwgOutputSettingDialog()
{
    static PluginSettingsDialog dialog;
    return dialog;
}
PluginSettingsDialog& PdfSettingDialog()
{
    static PluginSettingsDialog dialog;
    return dialog;
}
PluginSettingsDialog& OvgSettingDialog()
{
    static PluginSettingsDialog dialog;
    return dialog;
}

// An empty std::function tests false, and calling it would throw std::bad_function_call. The 0
// returned instead is the same answer as for a user who changed nothing.
int RunPluginDialog(const PluginSettingsDialog& dialog, const QString& configName)
{
    return dialog ? dialog(configName) : 0;
}

}  // namespace

int DWGUserPreference::ChangeSetting(const QString& configName) { return RunPluginDialog(DwgSettingDialog(), configName); }
int DWGUserPreference::ChangeDwgOutputSetting(const QString& configName)
{
    return RunPluginDialog(DwgOutputSettingDialog(), configName);
}
// Replaces the dialog installed before; an empty function takes it away, and ChangeSetting returns
// 0 again.
void DWGUserPreference::SetSettingDialog(PluginSettingsDialog dialog) { DwgSettingDialog() = std::move(dialog); }
int DWGUserPreference::ChangeSettingInMemory(CDwgSettingConfig& config)
{
    // Makes the same check as RunPluginDialog, which cannot be used here because this dialog takes
    // the configuration object and not a name.
    return DwgSettingObjectDialogHook() ? DwgSettingObjectDialogHook()(config) : 0;
}
void DWGUserPreference::SetSettingObjectDialog(DwgSettingObjectDialog dialog)
{
    DwgSettingObjectDialogHook() = std::move(dialog);
}
void DWGUserPreference::SetOutputSettingDialog(PluginSettingsDialog dialog)
{
    DwgOutputSettingDialog() = std::move(dialog);
}
int PDFUserPreference::ChangeSetting(const QString& configName) { return RunPluginDialog(PdfSettingDialog(), configName); }
void PDFUserPreference::SetSettingDialog(PluginSettingsDialog dialog) { PdfSettingDialog() = std::move(dialog); }
int OVGUserPreference::ChangeSetting() { return RunPluginDialog(OvgSettingDialog(), QString()); }
void OVGUserPreference::SetSettingDialog(PluginSettingsDialog dialog) { OvgSettingDialog() = std::move(dialog); }
