/*
 * Checks that the export host of a layout finds the right settings and that a queue run leaves
 * them as they were. Without settings stored in the project it hands out the user defaults
 * themselves; with stored ones it hands out the project's own objects. Changes made for a step
 * therefore land in the project, which is why the queue has to restore them at the end.
 */
#include "vantrel/layout/export/LayoutExportHost.h"

#include "platform/framework/HlError.h"
#include "platform/framework/UserPreference.h"
#include "vantrel/core/VantrelProject.h"
#include "vantrel/layout/LayoutModel.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// The layout is built on the project and the host on the layout, so the order of these members
// matters.
class LayoutHost : public ::testing::Test {
protected:
    CVantrelProject project;
    CLayoutModel layout{project};
    CLayoutExportHost host{layout, [] { return QStringLiteral("任务"); }};
};

// Addresses are compared, not values: the host returns the default objects and not copies, so
// writing through it would change the defaults.
TEST_F(LayoutHost, WithoutStoredSettingsTheUserDefaultsServe)
{
    EXPECT_EQ(&host.PrintSettings(), MainUserPreference::PrintSettingConfig());
    EXPECT_EQ(&host.PdfSettings(), MainUserPreference::PdfConvertConfig());
    EXPECT_EQ(&host.DwgOutputSettings(), DWGUserPreference::DwgOutputConfig());
    EXPECT_EQ(host.GetTitle(), QStringLiteral("任务"));
}

TEST_F(LayoutHost, RunChangesAndRestoresTheTasksOwnSettings)
{
    // Stores settings in the project; until then PrintSettings would give the user defaults.
    ASSERT_GE(project.Initial(CInforProject::kLastSettings), 0);
    CPrintSettingConfig& print = host.PrintSettings();
    EXPECT_NE(&print, MainUserPreference::PrintSettingConfig());
    auto* dwg = new CDwgOutputConfig;
    project.AddCustomConfigId(CInforDbObjectID(project.AppendInforObject(dwg)));
    EXPECT_EQ(&host.DwgOutputSettings(), dwg);

    class Check : public CExportStep {
    public:
        std::vector<std::pair<int, int>> seen;  // task type and plot-file flag during each step
        CLayoutExportHost* host = nullptr;
        void Run(CExportStepQueue& queue, int) override
        {
            seen.emplace_back(host->GetTaskType(), host->PrintSettings().m_bPlotFile);
            // The queue does not advance by itself when Run returns; without this report the
            // second step would not start.
            queue.PostStepDone();
        }
    } step;
    step.host = &host;
    CExportStepQueue queue(host);
    queue.SetStep(kStepPdf, &step);
    queue.SetStep(kStepPlotFile, &step);
    queue.ExportDrawing(0x1 | 0x2);
    for (int i = 0; i < 10; ++i)
        QCoreApplication::sendPostedEvents();
    // The PDF step sees task type 1 with the plot-file flag off, the plot step sees type 0 with
    // the flag on. Neither value is left behind after the run.
    EXPECT_EQ(step.seen, (std::vector<std::pair<int, int>>{{1, 0}, {0, 1}}));
    EXPECT_EQ(project.m_nTaskType, 0);
    EXPECT_EQ(print.m_bPlotFile, 0);
}

}  // namespace
