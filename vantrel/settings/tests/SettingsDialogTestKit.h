#pragma once
// Shared pieces of the settings dialog tests: driving the next modal dialog and a stand-in for the
// all-settings dialog.
#include "vantrel/settings/AllSettingsContext.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace settingstest {

// Runs act on the next modal dialog once it is shown, then ends it when act left it open.
inline void OnNextModal(std::function<void(QDialog&)> act)
{
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

// The all-settings dialog as its pages see it.
struct FakeAllSettings : AllSettingsContext {
    QString name;
    bool inMemory = false, taskSource = false;
    CConfigurationSet set;
    CPredefineDrawingFormList frameSizes;
    CPrintSettingConfig print;
    CPdfConvertConfig pdf;
    const CSettingConfig* task = nullptr;  // the active task's object, when there is one

    QString ConfigurationName() const override { return name; }
    bool IsNewConfiguration() const override { return false; }
    bool IsInMemory() const override { return inMemory; }
    bool IsTaskSource() const override { return taskSource; }
    CConfigurationSet& WorkingSet() override { return set; }
    CPredefineDrawingFormList& WorkingFrameSizes() override { return frameSizes; }
    CPrintSettingConfig& WorkingPrintSettings() override { return print; }
    CPdfConvertConfig& WorkingPdfSettings() override { return pdf; }
    bool ReadTaskConfig(CSettingConfig& config) const override
    {
        if (!task || task->GetRuntimeClass() != config.GetRuntimeClass())
            return false;
        config.Assign(*task);
        return true;
    }
};

}  // namespace settingstest
