#pragma once
// What the pages of the all-settings dialog read of it: the configuration's name, its flags, the working
// configuration set and the lists the pages share. Pages get it as an interface, never as their parent's
// parent window; outside the all-settings dialog a page has none and works on the current settings.
#include "platform/framework/Configs.h"

// A name and the configuration objects of one configuration, passed between the all-settings dialog and
// the current-configuration dialog.
struct CConfigurationSet {
    QString m_strName;
    CInforDiggerConfig m_cInforDiggerConfig;
    CBOMConfig m_cBomConfig;
    CPrintSettingConfig m_cPrintSettingConfig;
    CPdfConvertConfig m_cPdfConvertConfig;
    CPredefineDrawingFormList m_cPredefineDrawingFormList;
    CProportionList m_cProportionList;
    CCandidatePaperList m_cCandidatePaperList;
    CDwgSettingConfig m_cDwgSettingConfig;
};

class AllSettingsContext {
public:
    virtual ~AllSettingsContext() = default;
    virtual QString ConfigurationName() const = 0;
    virtual bool IsNewConfiguration() const = 0;
    // Pages deliver into the working set instead of saving under the name.
    virtual bool IsInMemory() const = 0;
    // Pages that honour it start from the active task's objects.
    virtual bool IsTaskSource() const = 0;
    virtual CConfigurationSet& WorkingSet() = 0;
    virtual CPredefineDrawingFormList& WorkingFrameSizes() = 0;
    // The PLT and PDF pages' working settings, which the output page edits too.
    virtual CPrintSettingConfig& WorkingPrintSettings() = 0;
    virtual CPdfConvertConfig& WorkingPdfSettings() = 0;
    // Copies the active task's object of the configuration's class into it; false (unchanged) without
    // an active task or such an object; HlErrorNotThatKindOfClass when the task's object is of another class.
    virtual bool ReadTaskConfig(CSettingConfig& config) const = 0;
};
