/*
 * Checks the order in which a settings command passes the busy gate, syncs the active task, shows
 * its dialog and applies the result. The fake host and the dialog callback write to one log, so
 * the whole sequence is compared. The plug-in tests install static callbacks and must remove them
 * again, or they would answer in later tests.
 */
#include "platform/framework/InforProject.h"
#include "platform/framework/UserPreference.h"
#include "vantrel/settings/SettingsRoad.h"

#include <gtest/gtest.h>

namespace {

// The main frame as the road sees it: a gate that may stay busy and an optional active task.
struct FakeHost : CSettingsRoadHost {
    bool busy = false;
    bool task = true;
    QStringList calls;
    bool TryToDoCommandExclusively(int milliseconds, bool messageBox) override
    {
        // The bool is printed as 0 or 1, so "gate 500 0" is a gate call with 500 milliseconds and
        // no message box.
        calls << QStringLiteral("gate %1 %2").arg(milliseconds).arg(messageBox);
        return !busy;
    }
    bool HasActiveTask() const override { return task; }
    void SyncActiveTaskConfigs() override { calls << QStringLiteral("sync"); }
    void ApplyConfigsToActiveTask() override { calls << QStringLiteral("apply"); }
};

struct RoadCase {
    const char* name;
    int command;
    bool busy, task, confirmed;
    QStringList calls;  // "dialog" where the dialog ran
};

}  // namespace

TEST(SettingsRoad, RunsEachCommandOnItsRoad)
{
    const QStringList gate{QStringLiteral("gate 500 0")};
    const QString d = QStringLiteral("dialog");
    // Each row holds the complete log expected. With a busy host, 32875 stops after the gate
    // entry, while 32866 logs the dialog alone.
    const RoadCase cases[] = {
        {"busy engines: no dialog", 32875, true, true, true, gate},
        {"no task: neither sync nor apply", 32873, false, false, true, gate + QStringList{d}},
        {"OK applies", 32875, false, true, true, gate + QStringList{"sync", d, "apply"}},
        {"Cancel applies nothing", 32878, false, true, false, gate + QStringList{"sync", d}},
        {"plug-in result 1 applies", 32861, false, true, true, gate + QStringList{"sync", d, "apply"}},
        {"predefined settings: no copy, no apply", 32889, false, true, true, gate + QStringList{d}},
        {"predefined settings while busy", 32889, true, true, true, gate},
        {"OVG runs while busy, without the gate", 32866, true, true, true, {d}},
        {"no road: nothing runs", 57600, false, true, true, {}},
    };
    for (const RoadCase& c : cases) {
        FakeHost host;
        host.busy = c.busy;
        host.task = c.task;
        CSettingsRoad road(host);
        const bool ran = road.RunCommand(c.command, [&] {
            host.calls << d;
            return c.confirmed;
        });
        EXPECT_EQ(host.calls, c.calls) << c.name;
        // Confirming is not enough: the first row has confirmed set, but its dialog does not run,
        // so the result must be false.
        EXPECT_EQ(ran, c.calls.contains(d) && c.confirmed) << c.name;
    }
}

TEST(SettingsRoad, PluginResultZeroAppliesNothing)
{
    FakeHost host;
    CSettingsRoad road(host);
    // Answers 0 for this one name and 1 for others, so a wrong name would apply the settings and
    // fail the test.
    PDFUserPreference::SetSettingDialog([](const QString& name) { return name == CInforProject::kLastSettings ? 0 : 1; });
    EXPECT_FALSE(road.RunCommand(32867, [] { return PDFUserPreference::ChangeSetting(CInforProject::kLastSettings) == 1; }));
    EXPECT_EQ(host.calls, QStringList({"gate 500 0", "sync"}));
    PDFUserPreference::SetSettingDialog({});
}

TEST(SettingsRoad, PluginEntryPointsAnswerZeroWithoutADialog)
{
    EXPECT_EQ(DWGUserPreference::ChangeSetting(CInforProject::kLastSettings), 0);
    EXPECT_EQ(DWGUserPreference::ChangeDwgOutputSetting(CInforProject::kLastSettings), 0);
    EXPECT_EQ(PDFUserPreference::ChangeSetting(CInforProject::kLastSettings), 0);
    EXPECT_EQ(OVGUserPreference::ChangeSetting(), 0);

    QStringList seen;
    // The comma operator logs the name first and then makes the callback return 1.
    DWGUserPreference::SetSettingDialog([&](const QString& n) { return seen << "dwg" + n, 1; });
    DWGUserPreference::SetOutputSettingDialog([&](const QString& n) { return seen << "out" + n, 1; });
    OVGUserPreference::SetSettingDialog([&](const QString& n) { return seen << "ovg" + n, 1; });
    EXPECT_EQ(DWGUserPreference::ChangeSetting(CInforProject::kLastSettings), 1);
    EXPECT_EQ(DWGUserPreference::ChangeDwgOutputSetting(QStringLiteral("机械")), 1);
    EXPECT_EQ(OVGUserPreference::ChangeSetting(), 1);
    // The last-settings name carries a leading space, and the OVG call passes an empty name, which
    // leaves the bare "ovg".
    EXPECT_EQ(seen, QStringList({"dwg LastSettings", "out机械", "ovg"}));
    // The callbacks hold a reference to the local seen, so they must be removed before it goes out
    // of scope.
    DWGUserPreference::SetSettingDialog({});
    DWGUserPreference::SetOutputSettingDialog({});
    OVGUserPreference::SetSettingDialog({});
}
