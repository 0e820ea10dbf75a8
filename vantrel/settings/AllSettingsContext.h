#pragma once
// What the pages of the all-settings dialog read of it: the configuration's name, its flags, the working
// configuration set and the lists the pages share. Pages get it as an interface, never as their parent's
// parent window; outside the all-settings dialog a page has none and works on the current settings.
#include "platform/framework/Configs.h"

#include <array>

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

    // The eight objects in field order.
    std::array<CSettingConfig*, 8> Objects()
    {
        return {&m_cInforDiggerConfig, &m_cBomConfig, &m_cPrintSettingConfig, &m_cPdfConvertConfig,
                &m_cPredefineDrawingFormList, &m_cProportionList, &m_cCandidatePaperList, &m_cDwgSettingConfig};
    }
    std::array<const CSettingConfig*, 8> Objects() const
    {
        const auto objects = const_cast<CConfigurationSet*>(this)->Objects();
        return {objects[0], objects[1], objects[2], objects[3], objects[4], objects[5], objects[6], objects[7]};
    }
    // The set's object of exactly that class; null for none.
    CSettingConfig* Find(const CRuntimeClass* cls)
    {
        for (CSettingConfig* object : Objects())
            if (object->GetRuntimeClass() == cls)
                return object;
        return nullptr;
    }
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
    // In memory: copies the working set's object of the configuration's class into it (the caller filled
    // the set, and an earlier edit of the same run lives only there); false (unchanged) otherwise.
    virtual bool ReadWorkingConfig(CSettingConfig& config) { Q_UNUSED(config); return false; }
};
