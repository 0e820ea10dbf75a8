#pragma once
// The task configurations the layout reads: opened by their ids, a missing one raising HlErrorInvalidArgs.
#include "platform/framework/Configs.h"
#include "platform/framework/HlError.h"
#include "vantrel/core/VantrelProject.h"

namespace layout {

template <class T>
HlSmartPtr<T> openConfig(const CInforDbObjectID& id, int mode)
{
    HlSmartPtr<T> config = id.SafeOpenObject(mode);
    if (!config)
        throw HlErrorInvalidArgs(QStringLiteral("the task has no %1").arg(T::GetThisClass()->ClassName()));
    return config;
}

// The task's print settings, candidate papers and PDF settings, opened for reading.
struct TaskConfigs {
    explicit TaskConfigs(const CVantrelProject& project)
        : print(openConfig<CPrintSettingConfig>(project.PrintSettingConfig(), 0)),
          papers(openConfig<CCandidatePaperList>(project.CandidatePaperList(), 0)),
          pdf(openConfig<CPdfConvertConfig>(project.PdfConvertConfig(), 0)), pdfTask(project.m_nTaskType == 1)
    {
    }
    // Plot files, one per drawing: order mode and a row per drawing whatever the settings say.
    bool OnePlotFilePerDrawing() const { return print->m_bPlotFile && print->m_nFileOutputMode == 0; }
    bool Shrink() const { return print->m_bAutoShrink || pdfTask; }
    // The colour mode output uses: the PDF settings' for a PDF task.
    int ColourMode() const { return pdfTask ? pdf->m_nColorMode : print->m_nColorMode; }

    HlSmartPtr<CPrintSettingConfig> print;
    HlSmartPtr<CCandidatePaperList> papers;
    HlSmartPtr<CPdfConvertConfig> pdf;
    bool pdfTask;
};

}  // namespace layout
