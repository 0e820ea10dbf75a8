/*
 * Ties a loaded drawing, its report and its meter to one task's context, and frees them when the
 * task releases it.
 */
#include "vantrel/core/engine/DiggerTask.h"

#include "platform/framework/DrawingDoc.h"
#include "vantrel/core/engine/DiggerThread.h"
#include "vantrel/core/engine/ParallelDiggerManager.h"

CMyDiggerContex::CMyDiggerContex(CInforProject* project, CDiggerTaskDocument* document,
                                 CMultiProgressRows* progressDialog)
    : CDiggerContex(project), m_pTaskDocument(document), m_meter(progressDialog)
{
    m_pReport = &m_report;
    m_pMeter = &m_meter;
}

CMyDiggerContex::~CMyDiggerContex() { delete m_pDrawingDoc; }

bool CMyDiggerContex::IsCanceled() const
{
    return m_pWorker && m_pWorker->GetState() == CDiggerThread::kCancelRequested;
}

void CMyDiggerContex::Clear()
{
    delete m_pDrawingDoc;
    // Clear is followed by the destructor, which would otherwise delete the document again.
    m_pDrawingDoc = nullptr;
    CDiggerContex::Clear();
}

void CDiggerTask::ReleaseContex()
{
    if (!m_pContex)
        return;
    // Copies of a task share this pointer and only this copy's is nulled, so just one copy may
    // release it.
    m_pContex->Clear();
    delete m_pContex;
    m_pContex = nullptr;
}

qint64 CDiggerTask::Post(CParallelDiggerManager& engine) const { return engine.PostTask(*this); }
