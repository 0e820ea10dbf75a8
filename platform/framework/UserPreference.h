#pragma once
// The user's current settings (statics), read from the registry store at start-up and written back at exit.
// Registry layout, under HKEY_CURRENT_USER:
//   Software\Harlune\Vantrel\1.0\Preference          the program's values and its configurations
//   Software\Harlune\Vantrel\1.0\Plugins\<DWG|PDF|PLT|OVG>   each plug-in's configurations
// Scalars are DWORD or string values named like the member without its prefix ("TaskType"); each
// configuration is one string value named by its class, holding the configuration's XML document.
// A missing or unreadable value keeps the built-in default.
#include "platform/framework/Configs.h"

#include <functional>

// A plug-in's own settings dialog, installed at start-up by the plug-ins (the framework links none):
// (configuration name) -> 1 when the user changed the settings, else 0.
using PluginSettingsDialog = std::function<int(const QString& configName)>;
// A plug-in's settings dialog on an object held in memory (a task's own settings): 1 when OK changed it.
using DwgSettingObjectDialog = std::function<int(CDwgSettingConfig& config)>;

class MainUserPreference {
public:
    static bool readFromRegistry();  // false when the registry holds nothing for the program yet
    static bool writeToRegistry();   // false when the registry store cannot be written

    static CInforDiggerConfig* InforDiggerConfig() { return &m_cInforDiggerConfig; }
    static CPrintSettingConfig* PrintSettingConfig() { return &m_cPrintSettingConfig; }
    static CPdfConvertConfig* PdfConvertConfig() { return &m_cPdfConvertConfig; }

    static HlKeptObject<CInforDiggerConfig> m_cInforDiggerConfig;
    static HlKeptObject<CBOMConfig> m_cBomConfig;
    static HlKeptObject<CPrintSettingConfig> m_cPrintSettingConfig;
    static HlKeptObject<CPdfConvertConfig> m_cPdfConvertConfig;
    static HlKeptObject<CCandidatePaperList> m_cCandidatePaperList;
    static HlKeptObject<CProportionList> m_cProportionList;
    static HlKeptObject<CPredefineDrawingFormList> m_cPredefineDrawingFormList;
    static QString m_strCurrentIndustry;     // the named configuration the settings came from
    static int m_nTaskType;                  // 0 layout print, 1 PDF output
    static int m_bDigInformation;            // extract the information of added drawings
    static int m_bShowSettingDlgWhileNewTask;
    static int m_nShowPrintOptionDlg;        // show the print options once per printer
    static QString m_strDefaultAddFilePath;  // the folder files were last added from
    static int m_nFileOutputTimeout;         // milliseconds to wait for an output file
    static int m_bShowDrawingExportProgressDlg;
    static QString m_strTmpFileDirectory;    // empty: the user's documents folder
    static int m_bClearTmpFileWhileBeginExport;
};

class DWGUserPreference {
public:
    static bool readFromRegistry();
    static bool writeToRegistry();
    static void OnBeforeExitApp() {}
    static CDwgOutputConfig* DwgOutputConfig() { return &m_cDwgOutputConfig; }
    // The plug-in's settings dialogs; 0 with no dialog while none is installed.
    static int ChangeSetting(const QString& configName);
    static int ChangeDwgOutputSetting(const QString& configName);
    static void SetSettingDialog(PluginSettingsDialog dialog);
    static void SetOutputSettingDialog(PluginSettingsDialog dialog);
    // The settings dialog on an object in memory: nothing is loaded or saved under a name.
    static int ChangeSettingInMemory(CDwgSettingConfig& config);
    static void SetSettingObjectDialog(DwgSettingObjectDialog dialog);
    static HlKeptObject<CDwgSettingConfig> m_cDwgSettingConfig;
    static HlKeptObject<CDwgOutputConfig> m_cDwgOutputConfig;
};

class PDFUserPreference {
public:
    static bool readFromRegistry();
    static bool writeToRegistry();
    static void OnBeforeExitApp() {}
    static int ChangeSetting(const QString& configName);
    static void SetSettingDialog(PluginSettingsDialog dialog);
    static HlKeptObject<CPdfSettingConfig> m_cPdfSettingConfig;
};

class PLTUserPreference {
public:
    static bool readFromRegistry();
    static bool writeToRegistry();
    static void OnBeforeExitApp() {}
    static HlKeptObject<CPltSettingConfig> m_cPltSettingConfig;
};

// The OVG plug-in keeps no settings of its own yet; its defaults are only read, never written.
class OVGUserPreference {
public:
    static bool readFromRegistry();  // true when the registry holds the plug-in's key
    static int ChangeSetting();
    static void SetSettingDialog(PluginSettingsDialog dialog);
};
