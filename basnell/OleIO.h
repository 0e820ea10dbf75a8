#pragma once
// Worker threads that read objects out of documents and pack them into documents (OlePacking.h).
//
// A host starts a worker with COleThread::Start (a std::thread running COleIO::OleThreadProc) and registers
// read workers in COleIO::m_oleInfo under a name of its choice, from one thread (its main thread).
//
// A finished read tells the host through the handler set with COleIO::SetOleReadyHandler, in place of the
// window message 3024 (WM_USER + 2000): the handler runs on the worker, which waits until it returns before
// it goes on, so the paths it gets are only the handler's to copy. Hosts with a GUI forward them to their
// main thread themselves.
//
// No thread is killed: TerminateOleThread asks the read to stop; the worker ends by itself and removes the
// object file it was writing. Saves run one at a time: a save that arrives while another runs waits for it.
#include "basnell/BasnellExport.h"
#include "platform/system/Event.h"

#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class COleThread;

// The work order of one worker; the caller keeps it alive until the worker has ended.
class BASNELL_EXPORT COleStruct {
public:
    COleStruct() = default;
    COleStruct(const COleStruct&) = default;
    COleStruct& operator=(const COleStruct&) = default;
    ~COleStruct() = default;

    QString m_strDocPath;      // the document that holds the block (read) or receives it (save)
    QString m_strOleFilePath;  // written by a read, consumed by a save
    int m_nQuiet = 0;          // read: 0 calls the ready handler when the object file is there
    int m_nOffset = 0;         // read: where the search for the block starts (GenerateOleFile)
};

class BASNELL_EXPORT COleIO {
public:
    enum _tagOleOperType { OLE_READ = 0, OLE_SAVE = 1 };

    // One registered read worker.
    struct BASNELL_EXPORT COleInfo {
        QString m_strName;
        std::shared_ptr<COleThread> m_hThread;
    };

    // Called on the read worker with the document and the object file it read; no handler: nobody is told.
    using OleReadyHandler = std::function<void(const QString& documentPath, const QString& objectFilePath)>;
    static void SetOleReadyHandler(OleReadyHandler handler);

    COleIO() = default;
    COleIO(const COleIO&) = default;
    COleIO& operator=(const COleIO&) = default;
    virtual ~COleIO();

    // The worker's body: OLE_READ reads, OLE_SAVE saves, any other operation does nothing. Returns 1.
    static unsigned int OleThreadProc(_tagOleOperType operation, void* order);

    // False when both pointers are null. Otherwise drops the records of ended read workers (when the read
    // count is asked) and reports the read workers left and the saves not yet done.
    static bool GetOleThreadProcCount(int* readCount, int* saveCount);
    // Cancels the last read worker registered under exactly that name and removes its record: true; false when
    // there is none.
    static bool TerminateOleThread(QString name);

    static QList<COleInfo> m_oleInfo;  // the host's thread only
    static std::atomic<int> m_bWaitFlag;                // non-zero while a save runs
    static std::atomic<unsigned int> m_uWriteOleThreadCount;  // saves started and not yet done (running or waiting)

private:
    static int ReadOleThreadProc(void* order);  // 1; 0 when the read failed or was cancelled
    static int SaveOleThreadProc(void* order);  // 1; 0 when packing failed ("保存Ole文件失败" is shown)
};

// The handle of one worker thread, shared by the host and the worker itself.
class BASNELL_EXPORT COleThread {
public:
    // Runs COleIO::OleThreadProc(operation, order) on a new thread.
    static std::shared_ptr<COleThread> Start(COleIO::_tagOleOperType operation, COleStruct* order);

    COleThread(const COleThread&) = delete;
    COleThread& operator=(const COleThread&) = delete;
    // Joins the worker. When the worker itself drops the last handle, its thread is joined by the next Start
    // or when the library unloads.
    ~COleThread();

    bool IsRunning() const;
    // True when the worker has ended within the time-out (sys::Event::kInfinite waits for ever).
    bool Wait(int timeoutMs = sys::Event::kInfinite);
    void Cancel();
    bool IsCancelled() const;
    // The worker the calling thread is, null on any other thread.
    static COleThread* Current();

private:
    COleThread() = default;
    friend class COleIO;

    std::atomic<bool> m_cancel{false};
    sys::Event m_finished{true, false};
    std::thread m_thread;
};
