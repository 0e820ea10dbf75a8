/*
 * Drives a task document from the command line: commands go to the document, the engine frame and
 * the export queue work them off, and messages arrive at the console pane. The pane registers
 * itself as the host window, so it has to exist before work whose messages are wanted. Adding
 * files waits until the frame is idle, and export and print wait until their run has ended, so
 * each command can build on the one before. The listings read the project, the document and the
 * layout and resolve object ids as they print.
 */
#include "tools/vnt-tool/TaskRoad.h"

#include "platform/framework/DrawingDoc.h"
#include "platform/framework/OutputLine.h"
#include "vantrel/core/LayoutDrawings.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QDirIterator>
#include <QFileInfo>

ConsolePane::ConsolePane(QTextStream& out) : m_out(out) { SetHostMainWindow(this); }
// Clears the registration so that no pointer to a destroyed pane remains. It does so whichever
// pane is registered, so only one should live at a time.
ConsolePane::~ConsolePane() { SetHostMainWindow(nullptr); }

void ConsolePane::OutPutMsg(const CReport* report)
{
    for (const CReportRecord& record : report->Records()) {
        const OutputLine line = FormatOutputLine(record);
        // Qt::endl also flushes, so each message shows up while a long run is still going.
        m_out << line.text << Qt::endl;
        // An error raises both counters, a warning only this one.
        m_nProblems += line.kind != OutputLineKind::Information ? 1 : 0;
        m_nErrors += line.kind == OutputLineKind::Error ? 1 : 0;
    }
}

QStringList ExpandFolders(const QStringList& paths)
{
    QStringList files;
    for (const QString& path : paths) {
        // Anything that is not a folder is passed on unchanged, a missing file included.
        if (!QFileInfo(path).isDir()) {
            files.append(path);
            continue;
        }
        QStringList below;
        QDirIterator it(path, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (it.hasNext())
            below.append(it.next());
        // The iterator promises no order, so the paths are sorted, but only within one folder; the
        // order of the arguments is kept. A file that is named and also lies in a named folder
        // appears twice.
        below.sort();
        files.append(below);
    }
    return files;
}

// The document is given the frame's address, so the frame has to be declared before it: it is then
// built first and destroyed last.
CTaskRoad::CTaskRoad() : m_doc(&m_frame)
{
    m_frame.AddTaskDocument(&m_doc);
    m_doc.CreateLayoutView();
    m_doc.SetTitle(QStringLiteral("任务1"));
}

CTaskRoad::~CTaskRoad()
{
    // The document is closed while the frame still knows it, and only then removed; both steps
    // come before the members are destroyed.
    m_doc.OnCloseDocument();
    m_frame.RemoveTaskDocument(&m_doc);
}

bool CTaskRoad::New() { return m_doc.OnNewDocument(); }

bool CTaskRoad::Open(const QString& path) { return m_doc.OnOpenDocument(path); }

void CTaskRoad::Add(const QStringList& paths)
{
    m_doc.AddDrawings(ExpandFolders(paths));
    m_frame.RunUntilIdle();
}

void CTaskRoad::Export(unsigned options)
{
    m_doc.ExportDrawing(options);
    WaitForRun();
}

void CTaskRoad::Print()
{
    m_doc.GetQuenmarView()->ExportQueue().OnPrintBegin();
    WaitForRun();
}

// The run is looked at each time the event loop is about to sleep, after it handled what was posted: Qt's
// own Unix dispatcher (unlike glib's) handles the posted events and then sleeps in the same call, so a loop
// that looked between calls slept on after the step's done message had ended the run.
void CTaskRoad::WaitForRun()
{
    CExportStepQueue& queue = m_doc.GetQuenmarView()->ExportQueue();
    // Without an active run, nothing may be left to end the loop below, so it is not entered.
    if (!queue.IsRunActive())
        return;
    QEventLoop loop;
    // The loop is the receiver of this connection, which therefore ends with it; the lambda's
    // references to local variables cannot outlive this call.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
        if (!queue.IsRunActive())
            loop.quit();
    });
    loop.exec();
}

namespace {

QString WindowLine(const CInforDbObjectID& id)
{
    const HlSmartPtr<CDrawingWindow> window(id.SafeOpenObject(0));
    // An object that cannot be opened still gets a line with its handle, so the number of lines
    // matches the count in the title.
    if (!window)
        return QStringLiteral("%1 (not read)").arg(id.GetHandle().ToAscii());
    const QMSize size = window->GetSize(1);
    const HlSmartPtr<CViewPort> viewPort = window->GetViewPort();
    return QStringLiteral("%1 %2 %3x%4 mm%5, %6")
        .arg(id.GetHandle().ToAscii(), QFileInfo(window->GetFileName()).fileName())
        .arg(size.cx)
        .arg(size.cy)
        .arg(window->EnablePrint() ? QString() : QStringLiteral(" (not printed)"),
             viewPort ? QStringLiteral("view port ") + viewPort->m_strLabel : QStringLiteral("no view port"));
}

void List(QTextStream& out, const char* title, const QList<CInforDbObjectID>& ids,
          const std::function<QString(const CInforDbObjectID&)>& line)
{
    out << title << ": " << ids.size() << Qt::endl;
    for (const CInforDbObjectID& id : ids)
        out << "  " << line(id) << Qt::endl;
}

}  // namespace

void CTaskRoad::Dump(QTextStream& out)
{
    CVantrelProject& project = m_doc.Project();
    // Only 0 is shown as layout print; any other value reads as PDF output.
    out << "task type: " << (project.m_nTaskType == 0 ? "layout print" : "PDF output") << Qt::endl;
    out << "extract information: " << (project.m_bDigInformation ? "yes" : "no") << Qt::endl;
    List(out, "drawing files", project.m_drawingDocs, [](const CInforDbObjectID& id) {
        const HlSmartPtr<CDrawingDoc> document(id.SafeOpenObject(0));
        return document ? QStringLiteral("%1 %2").arg(id.GetHandle().ToAscii(), document->GetFileName())
                        : QStringLiteral("%1 (not read back)").arg(id.GetHandle().ToAscii());
    });
    List(out, "drawing windows", project.m_drawingWindows, WindowLine);
    // Taken from the document's layout, whereas the lists of windows and printed windows come from
    // the project, so differences between them can be seen here.
    List(out, "laid out", *m_doc.GetLayoutList(), WindowLine);
    List(out, "printed", project.m_printedWindows, WindowLine);
    QList<CInforDbObjectID> waiting;
    m_doc.GetAllWaitingForPrintDrawings(waiting);
    List(out, "waiting", waiting, WindowLine);
}

void CTaskRoad::PrintSheets(QTextStream& out)
{
    const PrintSheetList& sheets = m_doc.GetLayoutModel()->m_sheets;
    out << "sheets: " << sheets.size() << Qt::endl;
    int n = 0;
    for (const auto& sheet : sheets) {
        QStringList names;
        for (const auto& row : sheet->Rows())
            for (const CInforDbObjectID& id : row->m_windows)
                if (const HlSmartPtr<CDrawingWindow> window = id.SafeOpenObject(0))
                    names.append(QFileInfo(window->GetFileName()).fileName());
        // The names are filled in last because each arg() call replaces the lowest marker left: a
        // file name containing "%5" put in earlier would be changed by a later call.
        out << QStringLiteral("  sheet %1: %2x%3 mm %4, %5 drawings: %6")
                   .arg(++n)
                   .arg(sheet->HorizontalExtent())
                   .arg(sheet->VerticalExtent())
                   .arg(sheet->IsPortrait() ? QStringLiteral("portrait") : QStringLiteral("landscape"))
                   .arg(names.size())
                   .arg(names.join(QStringLiteral(", ")))
            << Qt::endl;
    }
}
