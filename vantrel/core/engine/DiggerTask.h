#pragma once
// One unit of extraction work and its per-task context.
#include "platform/framework/Progress.h"

#include <QString>

class CDrawingDoc;
class CDiggerTaskDocument;
class CDiggerThread;
class CParallelDiggerManager;

// Bits of CDiggerTask::m_nFlags. A task document posts load|add, or load|add|extract when the task extracts
// drawing information.
enum DiggerTaskFlag : unsigned {
    kDiggerLoad = 1,     // load the file through a format reader
    kDiggerAdd = 2,      // add the result to the task (read by the receiver of the done message)
    kDiggerExtract = 4,  // extract the drawing information
    kDiggerReadBack = 8, // a drawing file of an opened task file, read again (the spare value is its place)
};

// Status values a worker sets on the context (the framework's 0, -4 and -5 among them).
enum DiggerStatus : int {
    kDiggerDone = 0,
    kDiggerLoading = -2,
    kDiggerNoFrames = -3,
    kDiggerExtracting = -4,
    kDiggerCancelled = -5,
};

// The context owns its report (a CDiggerReport, flushed to the output pane by the receiver) and its
// progress meter (rows of the multi-task progress dialog when one is given, else the status bar).
class CMyDiggerContex : public CDiggerContex {
public:
    CMyDiggerContex(CInforProject* project, CDiggerTaskDocument* document,
                    CMultiProgressRows* progressDialog = nullptr);
    ~CMyDiggerContex() override;
    CMyDiggerContex(const CMyDiggerContex&) = delete;
    CMyDiggerContex& operator=(const CMyDiggerContex&) = delete;

    // True when the worker running the task was asked to cancel; false before a worker took it.
    bool IsCanceled() const override;
    // Deletes the loaded document, then the base Clear.
    void Clear() override;

    CDrawingDoc* m_pDrawingDoc = nullptr;      // owned until handed to the task
    CDiggerThread* m_pWorker = nullptr;        // set by the worker that runs the task
    CDiggerTaskDocument* m_pTaskDocument;      // the task that posted it; not owned, never used on a worker

private:
    CDiggerReport m_report;
    CDiggerProgressMeter m_meter;
};

// Copied by value into the queue and into a worker; destroying a copy never releases the context.
class CDiggerTask {
public:
    CDiggerTask() = default;
    CDiggerTask(QString path, unsigned flags, CMyDiggerContex* context)
        : m_strPath(std::move(path)), m_nFlags(flags), m_pContex(context) {}
    virtual ~CDiggerTask() = default;
    CDiggerTask(const CDiggerTask&) = default;
    CDiggerTask& operator=(const CDiggerTask&) = default;
    CDiggerTask(CDiggerTask&&) = default;
    CDiggerTask& operator=(CDiggerTask&&) = default;

    // Clears and deletes the context; the task then has none.
    virtual void ReleaseContex();

    // Posts a copy to the engine, which owns the context from here on (a refused task's context is
    // released at once). The new id; -1 when refused.
    qint64 Post(CParallelDiggerManager& engine) const;

    QString m_strPath;
    unsigned m_nFlags = 0;
    unsigned m_nSpare = 0;
    CMyDiggerContex* m_pContex = nullptr;
    qint64 m_nId = -1;
};
