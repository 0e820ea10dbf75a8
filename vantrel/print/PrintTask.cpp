/*
 * Works out what a print job needs before it runs: its window count, the size of the drawing files
 * behind it, the paper of each sheet and the paths of its output file. The job's rows are walked
 * in sheet order, and the first window found there supplies the drawing and properties that name
 * the file. Papers are remembered in the task, so planning and printing see the same result.
 */
#include "vantrel/print/PrintTask.h"
#include "vantrel/print/SheetPrinter.h"

#include "platform/framework/Configs.h"
#include "platform/framework/DrawingWindow.h"
#include "platform/framework/InforProject.h"
#include "platform/framework/Progress.h"
#include "platform/framework/UserPreference.h"
#include "vantrel/layout/PrintSheet.h"
#include "vantrel/layout/export/ExportAbort.h"
#include "vantrel/layout/export/OutputNaming.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace {

// The store's object of the id, else the user default.
template <class T>
const T* StoredOr(CInforProject* project, CInforDbObjectID (CInforProject::*slot)() const, T* fallback)
{
    // A null project and an id that opens nothing both end at the fallback.
    if (project) {
        const HlSmartPtr<T> stored = (project->*slot)().SafeOpenObject(0);
        if (stored)
            return stored.get();  // the store keeps the object alive
    }
    return fallback;
}

}  // namespace

// Counts ids without opening them, so a window that can no longer be opened still counts here,
// while DrawingFileBytes leaves it out.
int CPrintTask::GetDrawingCount() const
{
    int count = 0;
    for (const PrintSheet* sheet : m_sheets)
        for (const auto& row : sheet->Rows())
            count += int(row->m_windows.size());
    return count;
}

CPrintTask::FileBytes CPrintTask::DrawingFileBytes() const
{
    FileBytes bytes;
    QSet<QString> counted;
    for (const PrintSheet* sheet : m_sheets)
        for (const auto& row : sheet->Rows())
            for (const CInforDbObjectID& id : row->m_windows) {
                const HlSmartPtr<CDrawingWindow> window = id.SafeOpenObject(0);
                const HlSmartPtr<CViewPort> viewPort = window ? window->GetViewPort() : nullptr;
                // Each file counts once, however many windows show it. A window without a view
                // port is skipped before its name is noted, so a later window on the same file can
                // still count it.
                if (!viewPort || counted.contains(window->GetFileName()))
                    continue;
                counted.insert(window->GetFileName());
                const qint64 size = QFileInfo(window->GetFileName()).size();
                bytes.total += size;
                // With a held drawing of 10 MB and a released one of 4 MB, the total is 14 MB and
                // this is 4 MB.
                if (!viewPort->HoldsDrawing())
                    bytes.largestReadAgain = std::max(bytes.largestReadAgain, size);
            }
    return bytes;
}

CInforDbObjectID CPrintTask::GetDrawingAt() const
{
    for (const PrintSheet* sheet : m_sheets)
        for (const auto& row : sheet->Rows())
            if (!row->m_windows.isEmpty())
                return row->m_windows.first();
    return {};
}

PrinterPaper CPrintTask::SheetPaperAt(int index, int paperCode, bool printerCanTurn, int quality)
{
    // The sheet index alone is the key: a later call with another paper code, turning ability or
    // quality still gets the first answer.
    const auto known = m_papers.find(index);
    if (known != m_papers.end())
        return known->second;
    return m_papers[index] = SheetPaper(*m_sheets[index], paperCode, printerCanTurn, quality);
}

int CPrintTask::PrepareOutputPaths(CDiggerContex* context, const QString& taskTitle)
{
    if (m_sheets.isEmpty())
        return -1;
    CInforProject* project = context ? context->m_pProject : nullptr;
    // Stays -1 for a printer job or when the first window cannot be opened. With the folder still
    // empty, the folder check below then tests "/" and creates nothing.
    int result = -1;
    const HlSmartPtr<CDrawingWindow> window = GetDrawingAt().SafeOpenObject(0);
    if (window && m_nKind != kPrintTaskPrinter) {
        OutputNameRequest request;
        request.drawingFile = window->GetFileName();
        request.taskTitle = taskTitle;
        request.printerName = m_strPrinterName;
        if (m_nKind == kPrintTaskPlotFile) {
            const CPrintSettingConfig* print =
                StoredOr(project, &CInforProject::PrintSettingConfig, MainUserPreference::PrintSettingConfig());
            request.kind = OutputKind::Plt;
            request.settings = print;
            request.appendPrinterName = print->m_bAppendPrinterName != 0;
        } else {
            request.kind = OutputKind::Pdf;
            request.settings =
                StoredOr(project, &CInforProject::PdfConvertConfig, MainUserPreference::PdfConvertConfig());
        }
        const CInforDiggerConfig* extraction =
            StoredOr(project, &CInforProject::InforDiggerConfig, MainUserPreference::InforDiggerConfig());
        const CWindowPropertySource properties(*window, extraction, context);
        result = COutputNaming::Process().MakeOutputName(request, properties, m_strOutputFolder,
                                                         m_strOutputFileName, &m_outputNames);
    }
    // One level only, as the naming rule promises.
    if (!QFileInfo(m_strOutputFolder + QLatin1Char('/')).isDir() && !QDir().mkdir(m_strOutputFolder))
        return -1;
    // The temporary name is chosen only after naming succeeded and the output folder exists.
    if (result == 0) {
        m_strTempFolder = GetOutputTempFolder();
        m_strTempFileName = COutputNaming::MakeTempOutputName(
            m_strTempFolder, m_nKind == kPrintTaskPlotFile ? OutputKind::Plt : OutputKind::Pdf);
    }
    return result;
}
