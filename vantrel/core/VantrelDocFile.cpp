// The task document's life cycle: new, open, save, close, and the export request.
#include "platform/framework/DrawingDoc.h"
#include "platform/framework/HlError.h"
#include "platform/framework/SharedGlobals.h"
#include "platform/framework/UserPreference.h"
#include "vantrel/core/DocTexts.h"
#include "vantrel/core/LayoutDrawings.h"
#include "vantrel/core/TaskEvents.h"
#include "vantrel/core/TaskFrame.h"
#include "vantrel/core/VantrelDoc.h"
#include "vantrel/core/engine/DiggerTask.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <thread>

namespace {

constexpr unsigned kSaveFlags = 0x6;      // hide read-only, prompt before overwriting
constexpr unsigned kSaveAsFlags = 0x1006;  // and the file must exist
constexpr qint64 kPostSliceMs = 4;        // the drawing reads posted in one turn of the event loop
constexpr qint64 kArrangeEveryNs = 200'000'000;  // sheets arranged as drawings come, at most this often

QString WithoutStars(QString title) { return title.remove(QLatin1Char('*')); }

// Runs `step` from a nested event loop every `intervalMs` until it answers true: the window goes on painting
// and running its timers meanwhile; user input and the bus (socket notifiers) wait. The loop may end before
// that when the program quits.
void RunAnswering(int intervalMs, const std::function<bool()>& step)
{
    QEventLoop loop;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        if (step())
            loop.quit();
    });
    timer.start(intervalMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
}

}  // namespace

bool CVantrelDoc::OnNewDocument()
{
    if (MainUserPreference::m_bShowSettingDlgWhileNewTask && m_pFrame && !m_pFrame->RunPageSettingsDialog())
        return false;
    if (m_pFrame)
        m_pFrame->FireBeginNewTask(m_strTitle);
    m_project.InitialProject();
    m_project.RefreshPaperInfo();
    SetModifiedFlag(false);
    m_strPathName.clear();
    if (m_pFrame)
        m_pFrame->FireEndNewTask(m_strTitle);
    return true;
}

bool CVantrelDoc::OnOpenDocument(const QString& path, DrawingReading reading)
{
    return openFile(path, path, false, reading);
}

bool CVantrelDoc::OnOpenRecoveryCopy(const QString& copy, const QString& path, const QString& title)
{
    m_strTitle = title;
    return openFile(copy, path, true, DrawingReading::AtOnce);
}

// Reads `path` and takes `taken` as the task's path (none when empty: the title stays).
bool CVantrelDoc::openFile(const QString& path, const QString& taken, bool recovered, DrawingReading reading)
{
    const bool onWorkers = reading == DrawingReading::OnWorkers && m_pFrame;
    if (onWorkers && !m_pFrame->TryToDoCommandExclusively())
        return false;
    const QString name = path.isEmpty() ? m_strTitle : path;
    if (m_pFrame)
        m_pFrame->FireBeginNewTask(name);
    CDiggerReport report;
    CDiggerProgressMeter meter;
    CDiggerContex context(&m_project, &report, &meter);
    const QString fileName = doc::FileNameOf(path);
    if (fileName.right(4).compare(QStringLiteral(".VNT"), Qt::CaseInsensitive) != 0) {
        report.addRecord(9, CSharedGlobals::PathAndCodeText(fileName, 9, QStringLiteral("不是正确的Vantrel任务文件")));
        report.Flush();
        return false;
    }
    // A FIFO, device or folder named as a task is refused here, before the read would wait on it for ever.
    const std::unique_ptr<QFile> file = CVantrelProject::OpenTaskFile(&context, path, "CVantrelDoc::OnOpenDocument");
    if (!file)
        return false;
    bool damaged = false;
    m_strReadFolder = QFileInfo(taken.isEmpty() ? path : taken).absolutePath();
    m_project.SetReadDrawingsLater(onWorkers);
    try {
        onWorkers ? loadAnswering(&context, *file) : m_project.Read(&context, *file);
    } catch (const HlError& error) {
        report.addRecord(error.Code(), error.Text(), QStringLiteral("CVantrelDoc::OnOpenDocument"));
        report.Flush();
        if (m_project.GetObjectNum() == 0)
            return false;  // nothing of a task could be read (no task file at all): nothing opens
        damaged = true;
        m_project.InitialProject();  // what was read before the damage stays
    }
    m_project.RefreshPaperInfo();
    // A damaged file opens with what was read, but not under its path: saving it there would replace the
    // original with the part that could be read.
    if (damaged) {
        m_strPathName.clear();
        m_strTitle = recovered ? m_strTitle : fileName;
    } else if (!taken.isEmpty()) {
        SetPathName(taken);
    }
    if (onWorkers && !m_pFrame->TryToDoCommandExclusively())
        return false;  // a batch began while the file was read (code 39 is in the output pane)
    if (m_pLayout)
        m_pLayout->ReArrange(nullptr);
    SetModifiedFlag(damaged || recovered);
    if (onWorkers)
        postDrawingReads();
    if (m_pFrame)
        m_pFrame->FireEndNewTask(name);
    return true;
}

// The task file is read on a thread of its own while the interface thread goes on painting and running its
// timers; user input and the bus (socket notifiers) wait until the read is done. The document is no task of
// the frame yet, so nothing reaches it meanwhile. Whatever the read throws is thrown here.
void CVantrelDoc::loadAnswering(CDiggerContex* context, QIODevice& file)
{
    std::atomic<bool> done = false;
    std::exception_ptr failure;
    std::thread reader([&] {
        try {
            m_project.Read(context, file);
        } catch (...) {
            failure = std::current_exception();
        }
        done.store(true, std::memory_order_release);
    });
    // The read's end is polled: a wake through the event loop would need a socket notifier or Qt's unseen lock.
    RunAnswering(1, [&] { return done.load(std::memory_order_acquire); });
    reader.join();  // the loop may have ended early: the program is quitting
    if (failure)
        std::rethrow_exception(failure);
}

// The drawing files go to the engine's workers in one batch; each is bound as it comes, the files that do
// not come (unreadable, cancelled) stay unread when the batch ends.
void CVantrelDoc::postDrawingReads()
{
    const QStringList files = m_project.DrawingsToRead();
    if (files.isEmpty()) {
        BatchEnded();
        return;
    }
    const unsigned flags = kDiggerLoad | kDiggerReadBack | (m_project.m_bDigInformation ? kDiggerExtract : 0u);
    int posted = 0;
    qsizetype next = 0;
    m_pFrame->BegPostTasks(this);
    startShowingArrivals();
    // Posted a slice at a time, the window answering between slices: a read's task costs some microseconds to
    // make and post, which a large task multiplies.
    const auto postSlice = [&] {
        QElapsedTimer slice;
        slice.start();
        for (; next < files.size() && slice.elapsed() < kPostSliceMs; ++next) {
            CDiggerTask task(storedDrawingPath(files[next]), flags,
                             new CMyDiggerContex(&m_project, this, m_pFrame->BatchProgressRows()));
            task.m_nSpare = unsigned(next);
            posted += m_pFrame->PostDiggerTask(task) ? 1 : 0;
        }
        return next == files.size();
    };
    RunAnswering(0, postSlice);
    while (!postSlice()) {  // the program is quitting
    }
    m_pFrame->EndPostTasks(this);
    if (posted == 0)  // a batch with nothing posted never ends
        BatchEnded();
}

// Binding marks nothing: the task is as its file says.
void CVantrelDoc::DrawingReadBack(unsigned file, CDrawingDoc* document)
{
    const HlSmartPtr<CDrawingDoc> held(document);  // a document not bound is let go here
    CDiggerReport report;
    CDiggerContex context(&m_project, &report);
    const bool modified = m_bModified;
    const bool bound = m_project.DrawingReadBack(file, held, &context);
    m_bModified = modified;
    report.Flush();
    if (bound)
        showArrivedSheets();
}

// During a batch the sheets follow the drawings as they come, arranged again at most a fifth of the time and
// a few times a second, so the window keeps answering however long the arrangement of a large task and the
// view's paint that follows it take.
void CVantrelDoc::showArrivedSheets()
{
    if (!m_pLayout || !m_arranged.isValid() || m_arranged.nsecsElapsed() < std::max(kArrangeEveryNs, 4 * m_arrangeCost))
        return;
    QElapsedTimer cost;
    cost.start();
    m_pLayout->ReArrange(nullptr);
    UpdateAllViews();
    m_arrangeCost = cost.nsecsElapsed();
    m_arranged.start();
}

void CVantrelDoc::BatchEnded()
{
    CDiggerReport report;
    CDiggerContex context(&m_project, &report);
    const bool modified = m_bModified;
    m_project.EndDrawingReadBack(&context);
    m_bModified = modified;
    m_arranged.invalidate();  // the batch's end arranges the sheets
}

void CVantrelDoc::startShowingArrivals()
{
    m_arranged.start();
    m_arrangeCost = 0;
}

void CVantrelDoc::OnCloseDocument(std::function<void()> closed)
{
    auto close = [this, closed = std::move(closed)] {
        closeNow();
        if (closed)
            closed();
    };
    if (m_pLayout)
        m_pLayout->ExportQueue().RequestClose(std::move(close));
    else
        close();
}

void CVantrelDoc::closeNow()
{
    if (m_pFrame) {
        m_pFrame->StopExtraction(this);
        m_pFrame->StopBrowserRendering();
    }
    if (m_pAutoTask)
        m_pAutoTask->BeginClose();
}

bool CVantrelDoc::SaveDoc(const QString& path)
{
    CDiggerReport report;
    CDiggerProgressMeter meter;
    CDiggerContex context(&m_project, &report, &meter);
    m_project.Save(&context, path);
    report.Flush();
    return context.m_nStatus != kContextFailed;
}

// A failed save keeps the modified flag and the task's path: the previous file is still the good one.
bool CVantrelDoc::DoSave(const QString& path)
{
    if (!SaveDoc(path))
        return false;
    SetModifiedFlag(false);
    SetPathName(path);
    return true;
}

void CVantrelDoc::SetPathName(const QString& path)
{
    m_strPathName = path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();  // whole: the working folder may change
    m_strTitle = doc::FileNameOf(path);
    if (m_pFrame)
        m_pFrame->OnPathNameChanged(*this);
}

void CVantrelDoc::OnFileSave()
{
    if (!m_bModified)
        return;
    QString path = m_strPathName;
    if (path.isEmpty()) {
        path = m_pFrame ? m_pFrame->AskSavePath(WithoutStars(m_strTitle), kSaveFlags) : QString();
        if (path.isEmpty())
            return;
        m_strTitle = WithoutStars(m_strTitle);
    }
    DoSave(path);
}

void CVantrelDoc::OnFileSaveAs()
{
    m_strTitle = WithoutStars(m_strTitle);
    const QString path = m_pFrame ? m_pFrame->AskSavePath(m_strTitle, kSaveAsFlags) : QString();
    if (!path.isEmpty())
        DoSave(path);
}

// Without a layout view there is nothing to run the steps: nothing is queued.
int CVantrelDoc::ExportDrawing(unsigned options)
{
    if (m_pLayout)
        m_pLayout->ExportQueue().ExportDrawing(options);
    return 0;
}

