#pragma once
// The export-step queue's view of a task: the task type and settings of the task's store (the user
// defaults where the task has none) and the re-arrangement of the layout view's model.
#include "vantrel/layout/export/ExportStepQueue.h"

#include <functional>

class CLayoutModel;

class CLayoutExportHost : public CExportHost {
public:
    // `title` gives the task document's title.
    CLayoutExportHost(CLayoutModel& layout, std::function<QString()> title)
        : m_layout(layout), m_title(std::move(title)) {}

    int GetTaskType() const override;
    void SetTaskType(int type) override;
    // A stored object of another class raises HlErrorNotThatKindOfClass.
    CPrintSettingConfig& PrintSettings() override;
    CPdfConvertConfig& PdfSettings() override;
    CDwgOutputConfig& DwgOutputSettings() override;
    void ReArrange() override;
    QString GetTitle() const override { return m_title ? m_title() : QString(); }

private:
    CLayoutModel& m_layout;
    std::function<QString()> m_title;
};
