#include "basnell/OleIO.h"

#include "basnell/OleBlockReader.h"
#include "basnell/OlePacking.h"
#include "platform/system/Prompt.h"

#include <QFile>
#include <mutex>
#include <vector>

QList<COleIO::COleInfo> COleIO::m_oleInfo;
std::atomic<int> COleIO::m_bWaitFlag{0};
std::atomic<unsigned int> COleIO::m_uWriteOleThreadCount{0};

namespace {

thread_local COleThread* t_current = nullptr;

std::mutex g_handlerMutex;
COleIO::OleReadyHandler g_readyHandler;

// Held by the save that runs; the next one waits on it.
std::mutex g_saveMutex;

void tellHost(const QString& documentPath, const QString& objectFilePath)
{
    COleIO::OleReadyHandler handler;
    {
        std::lock_guard lock(g_handlerMutex);
        handler = g_readyHandler;
    }
    if (handler)
        handler(documentPath, objectFilePath);
}

// Threads whose worker dropped the last handle itself, at its very end. A thread is always joined, never
// detached, so none outlives the data it touched: these are joined when the next worker starts and when the
// library unloads.
class Reaper {
public:
    ~Reaper() { joinAll(); }
    void adopt(std::thread thread)
    {
        std::lock_guard lock(m_mutex);
        m_threads.push_back(std::move(thread));
    }
    void joinAll()
    {
        std::vector<std::thread> ending;
        {
            std::lock_guard lock(m_mutex);
            ending.swap(m_threads);
        }
        for (std::thread& t : ending)
            t.join();
    }

private:
    std::mutex m_mutex;
    std::vector<std::thread> m_threads;
};

Reaper& reaper()
{
    static Reaper instance;
    return instance;
}

// Counts a save from its arrival to its end, whatever way it ends.
struct SaveCount {
    SaveCount() { ++COleIO::m_uWriteOleThreadCount; }
    ~SaveCount() { --COleIO::m_uWriteOleThreadCount; }
};

}  // namespace

COleIO::~COleIO() = default;

void COleIO::SetOleReadyHandler(OleReadyHandler handler)
{
    std::lock_guard lock(g_handlerMutex);
    g_readyHandler = std::move(handler);
}

unsigned int COleIO::OleThreadProc(_tagOleOperType operation, void* order)
{
    try {
        if (operation == OLE_READ)
            ReadOleThreadProc(order);
        else if (operation == OLE_SAVE)
            SaveOleThreadProc(order);
    } catch (const std::exception&) {
        // A worker never takes the host down; the work is simply not done.
    }
    return 1;
}

int COleIO::ReadOleThreadProc(void* order)
{
    auto* caller = static_cast<COleStruct*>(order);
    if (!caller)
        return 0;
    const COleStruct work = *caller;
    COleThread* self = COleThread::Current();
    QString objectFile;
    const int result = basnell::OleBlockReader(work.m_strDocPath, self ? &self->m_cancel : nullptr)
                           .generate(work.m_nOffset, objectFile);
    if (result < 0)
        return 0;
    if (result == 0)
        return 1;
    if (self && self->IsCancelled()) {
        if (result == 2)
            QFile::remove(objectFile);  // ours; a companion file (1) is the document's
        return 0;
    }
    caller->m_strOleFilePath = objectFile;
    if (!work.m_nQuiet)
        tellHost(work.m_strDocPath, objectFile);
    return 1;
}

int COleIO::SaveOleThreadProc(void* order)
{
    auto* caller = static_cast<COleStruct*>(order);
    if (!caller)
        return 0;
    const COleStruct work = *caller;
    const SaveCount counted;
    int saved = 0;
    {
        std::lock_guard lock(g_saveMutex);
        m_bWaitFlag = 1;
        saved = ZipSaveOleFile(work.m_strDocPath.toUtf8().constData(), work.m_strOleFilePath.toUtf8().constData());
        m_bWaitFlag = 0;
    }
    if (!saved)
        sys::prompts().messageBox(QStringLiteral("保存Ole文件失败"), QString(), sys::MB_OK);
    return saved;
}

bool COleIO::GetOleThreadProcCount(int* readCount, int* saveCount)
{
    if (!readCount && !saveCount)
        return false;
    if (readCount) {
        for (qsizetype i = m_oleInfo.size() - 1; i >= 0; --i)
            if (!m_oleInfo[i].m_hThread || !m_oleInfo[i].m_hThread->IsRunning())
                m_oleInfo.removeAt(i);
        *readCount = int(m_oleInfo.size());
    }
    if (saveCount)
        *saveCount = int(m_uWriteOleThreadCount.load());
    return true;
}

bool COleIO::TerminateOleThread(QString name)
{
    for (qsizetype i = m_oleInfo.size() - 1; i >= 0; --i) {
        if (m_oleInfo[i].m_strName != name)
            continue;
        if (m_oleInfo[i].m_hThread)
            m_oleInfo[i].m_hThread->Cancel();
        m_oleInfo.removeAt(i);
        return true;
    }
    return false;
}

std::shared_ptr<COleThread> COleThread::Start(COleIO::_tagOleOperType operation, COleStruct* order)
{
    reaper().joinAll();
    std::shared_ptr<COleThread> handle(new COleThread);
    handle->m_thread = std::thread([self = handle, operation, order]() mutable {
        t_current = self.get();
        COleIO::OleThreadProc(operation, order);
        t_current = nullptr;
        self->m_finished.set();
        self.reset();  // the last handle may be this one: the destructor then runs here
    });
    return handle;
}

COleThread::~COleThread()
{
    if (!m_thread.joinable())
        return;
    if (m_thread.get_id() == std::this_thread::get_id())
        reaper().adopt(std::move(m_thread));
    else
        m_thread.join();
}

bool COleThread::IsRunning() const
{
    return !m_finished.isSet();
}

bool COleThread::Wait(int timeoutMs)
{
    return m_finished.wait(timeoutMs);
}

void COleThread::Cancel()
{
    m_cancel = true;
}

bool COleThread::IsCancelled() const
{
    return m_cancel.load();
}

COleThread* COleThread::Current()
{
    return t_current;
}
