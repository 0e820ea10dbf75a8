#include "vantrel/core/engine/DiggerThread.h"

#include "platform/framework/Configs.h"
#include "platform/framework/DrawingDoc.h"
#include "platform/framework/HlError.h"
#include "platform/framework/InforProject.h"
#include "platform/framework/ResourceString.h"
#include "platform/framework/SharedGlobals.h"
#include "platform/framework/UserPreference.h"
#include "platform/plugins/AcceptHelpers.h"
#include "vantrel/core/engine/ParallelDiggerManager.h"

namespace {

constexpr int kCodeFileOpen = 2;
constexpr int kCodeNoMemory = 4;
constexpr int kCodeNoFrames = 18;
constexpr int kCodeExtraction = 28;

const char* const kFileOpenText = "文件打开错误";
const char* const kNoMemoryText = "内存分配错误";
const char* const kNoFramesText = "图纸识别警告-图纸中不包含任何图框，或者图框不封闭";
const char* const kExtractionText = "信息提取警告-没有正确提取图纸信息，可能是由于信息提取配置不正确";

QString FileNameOf(const QString& path)
{
    return path.mid(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1);
}

QString ExtensionOf(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
}

void AddRecord(CDiggerContex& context, int code, const QString& text)
{
    context.m_pReport->addRecord(code, text);
}

void AddPathRecord(CDiggerContex& context, const QString& path, int code, const char* defaultText,
                   const QString& reason = {})
{
    QString text = CSharedGlobals::PathAndCodeText(path, code, QString::fromUtf8(defaultText));
    if (!reason.isEmpty())
        text += QStringLiteral(" (") + reason + QLatin1Char(')');
    AddRecord(context, code, text);
}

// The task's extraction configuration, or the user default when the task has none to give.
HlSmartPtr<CInforDiggerConfig> ExtractionConfig(const CDiggerContex& context)
{
    if (context.m_pProject)
        if (HlSmartPtr<CInforObject> object = context.m_pProject->InforDiggerConfig().SafeOpenObject(0))
            return HlSmartPtr<CInforDiggerConfig>(object);
    return HlSmartPtr<CInforDiggerConfig>(MainUserPreference::InforDiggerConfig());
}

}  // namespace

CDiggerThread::CDiggerThread(CParallelDiggerManager& engine) : m_engine(engine) {}

CDiggerThread::~CDiggerThread() { Stop(); }

// Idle from the start: a task handed before the thread first waits stays in its work event.
bool CDiggerThread::Start()
{
    SetState(kIdle);
    m_idle.set();
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        SetState(kStopped);
        return false;
    }
    return true;
}

void CDiggerThread::Stop()
{
    if (!m_thread.joinable())
        return;
    RequestStop();
    m_thread.join();
    SetState(kStopped);
}

int CDiggerThread::GetState() const
{
    SingleThreadGuard guard(m_lock);
    return m_state;
}

bool CDiggerThread::IsIdle() const { return GetState() == kIdle && m_idle.isSet(); }

void CDiggerThread::SetState(State state)
{
    SingleThreadGuard guard(m_lock);
    m_state = state;
}

void CDiggerThread::Hand(const CDiggerTask& task, std::shared_ptr<const void> reading)
{
    // Copy, then move: the path's shared-data counting stays in Qt's inline code, which ThreadSanitizer
    // sees (the out-of-line copy assignment it does not).
    m_task = CDiggerTask(task);
    m_reading = std::move(reading);
    SetState(kIdle);
    m_idle.reset();
    m_work.set();
}

void CDiggerThread::MarkCancelIfBusy()
{
    SingleThreadGuard guard(m_lock);
    if (m_state == kBusy)
        m_state = kCancelRequested;
}

void CDiggerThread::Run()
{
    sys::Event* events[] = {&m_work, &m_quit};
    while (sys::Event::waitAny(events) == 0) {
        m_idle.reset();
        // A task handed just before a cancel starts cancelled, so its reader gives up at once.
        SetState(m_engine.IsCancelling() ? kCancelRequested : kBusy);
        RunTask();
        // The reading's share goes back once this worker shows idle, so the next drawing comes to it (the
        // dispatcher takes the lowest-numbered idle worker) and reuses its memory pool.
        std::shared_ptr<const void> reading = std::move(m_reading);
        SetState(kIdle);
        m_idle.set();
        reading.reset();
        m_engine.OnWorkerIdle();
    }
}

void CDiggerThread::RunTask()
{
    CMyDiggerContex& context = *m_task.m_pContex;
    context.m_pWorker = this;
    const QString fileName = FileNameOf(m_task.m_strPath);
    if (context.m_pMeter)
        context.m_pMeter->SetLabel(fileName);
    context.m_nStatus = kDiggerDone;
    bool cancelled = false;
    // Nothing a reader or the extraction throws may end the thread: it becomes the task's error record.
    try {
        if (m_task.m_nFlags & kDiggerLoad)
            cancelled = !Load(context, ExtensionOf(fileName));
        if (context.m_nStatus == kDiggerDone && !cancelled && (m_task.m_nFlags & kDiggerExtract))
            Extract(context);
    } catch (...) {
        QString reason;
        try {
            throw;
        } catch (const HlError& e) {
            reason = e.Text();
        } catch (const std::exception& e) {
            reason = QString::fromLocal8Bit(e.what());
        } catch (...) {
        }
        if (context.m_nStatus == kDiggerLoading)
            AddPathRecord(context, m_task.m_strPath, kCodeFileOpen, kFileOpenText, reason);
        else
            AddPathRecord(context, m_task.m_strPath, kCodeExtraction, kExtractionText, reason);
        DropLoadedDocument(context);
        context.m_nStatus = kDiggerCancelled;
    }
    cancelled = cancelled || GetState() == kCancelRequested;
    ReleaseDrawing(context);
    m_engine.OnTaskFinished(m_task, cancelled);
    m_task = CDiggerTask();
}

bool CDiggerThread::Load(CMyDiggerContex& context, const QString& extension)
{
    const QString& path = m_task.m_strPath;
    context.m_nStatus = kDiggerLoading;
    const std::optional<AcceptHelperKind> kind = AcceptHelperKindFor(extension);
    CFileAcceptHelper* helper = kind ? Helper(*kind) : nullptr;
    if (kind && !helper) {
        CSharedGlobals::SetLastErrorCode(kCodeNoMemory);
        AddPathRecord(context, path, kCodeNoMemory, kNoMemoryText);
        context.m_nStatus = kDiggerCancelled;
        return true;
    }
    CDrawingDoc* document = helper ? helper->AcceptFile(path, &context) : nullptr;
    if (!document) {
        if (context.m_nStatus != kDiggerCancelled)  // the reader reports its own refusals
            AddPathRecord(context, path, kCodeFileOpen, kFileOpenText);
        return true;
    }
    context.m_pDrawingDoc = document;
    if (document->GetViewPorts().isEmpty()) {
        AddPathRecord(context, path, kCodeNoFrames, kNoFramesText);
        context.m_nStatus = kDiggerNoFrames;
        return true;
    }
    AddRecord(context, -1, FormatText(CResourceString(136, "正在处理文件%s... 加载成功！"), {path}));
    context.m_nStatus = kDiggerDone;
    SingleThreadGuard guard(m_lock);
    if (m_state != kCancelRequested)
        return true;
    DropLoadedDocument(context);
    context.m_nStatus = kDiggerCancelled;
    return false;
}

void CDiggerThread::Extract(CMyDiggerContex& context)
{
    context.m_nStatus = kDiggerExtracting;
    const HlSmartPtr<CInforDiggerConfig> config = ExtractionConfig(context);
    const int result = context.m_pDrawingDoc->DigInformation(1, config.get(), &context);
    // The extraction also gives a negative result when it was cancelled: a cancel is no warning.
    if (context.m_nStatus == kDiggerCancelled) {
        DropLoadedDocument(context);
    } else if (result < 0) {
        context.m_nStatus = kDiggerExtracting;
        AddPathRecord(context, m_task.m_strPath, kCodeExtraction, kExtractionText);
    } else {
        context.m_nStatus = kDiggerDone;
        AddRecord(context, -1, m_task.m_strPath + QStringLiteral(":   ")
                                   + CResourceString(150, "图纸信息提取成功").Text());
    }
}

// What only output needs of a drawing goes on the worker, before the task takes it: a batch holds no more
// whole drawings than workers.
void CDiggerThread::ReleaseDrawing(CMyDiggerContex& context)
{
    SingleThreadGuard guard(m_lock);
    if (context.m_pDrawingDoc)
        context.m_pDrawingDoc->ReleaseDrawing(m_engine.KeepsScreenForm(), &m_engine.WholeDrawings());
}

void CDiggerThread::DropLoadedDocument(CMyDiggerContex& context)
{
    SingleThreadGuard guard(m_lock);
    delete context.m_pDrawingDoc;
    context.m_pDrawingDoc = nullptr;
}

CFileAcceptHelper* CDiggerThread::Helper(AcceptHelperKind kind)
{
    std::unique_ptr<CFileAcceptHelper>& helper = m_helpers[size_t(kind)];
    if (!helper) {
        try {
            helper = m_engine.CreateAcceptHelper(kind);
        } catch (const std::exception&) {
            helper.reset();
        }
    }
    return helper.get();
}
