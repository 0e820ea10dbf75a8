#pragma once
// The one road of the settings commands: the exclusive-command gate (500 ms, no message box), the active
// task's configurations copied into the current settings, the dialog, and on confirmation the current
// settings applied back to the task. The main frame is reached through CSettingsRoadHost, so this folder
// needs none of its widgets.
#include <QString>
#include <functional>
#include <optional>

class CSettingsRoadHost {
public:
    virtual ~CSettingsRoadHost() = default;
    // False when the engines stay busy (the gate has reported warning 39 then).
    virtual bool TryToDoCommandExclusively(int milliseconds, bool messageBox) = 0;
    virtual bool HasActiveTask() const = 0;
    // CVantrelDoc::SyncConfigsTo and ApplyConfigs of the active task, each with no name.
    virtual void SyncActiveTaskConfigs() = 0;
    virtual void ApplyConfigsToActiveTask() = 0;
};

class CSettingsRoad {
public:
    // kFull: every step; kGateAndDialog: no copy and no apply (32889); kDialogOnly: not even the gate (32866).
    enum class Kind { kFull, kGateAndDialog, kDialogOnly };
    static constexpr int kGateWaitMs = 500;

    explicit CSettingsRoad(CSettingsRoadHost& host) : m_host(host) {}

    // The road of a settings command id; empty for an id that takes no road.
    static std::optional<Kind> KindOf(int command);

    // Runs the dialog on its road; dialog() answers whether the user confirmed (IDOK, or 1 from a plug-in's
    // ChangeSetting run with CInforProject::kLastSettings).
    // Returns whether the dialog ran and was confirmed.
    bool Run(Kind kind, const std::function<bool()>& dialog);
    // Run on the command's road; an id without a road runs nothing.
    bool RunCommand(int command, const std::function<bool()>& dialog);

private:
    CSettingsRoadHost& m_host;
};
