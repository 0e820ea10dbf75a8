#include "vantrel/core/EngineTaskFrame.h"

#include "vantrel/core/engine/DiggerTask.h"

CEngineTaskFrame::CEngineTaskFrame(CDiggerEngineOptions options)
    : m_mailbox(this), m_engine(&m_mailbox, std::move(options)), m_batch(m_engine, *this)
{
    m_bRunning = m_engine.Initial() == 0;
    if (m_bRunning)
        m_engine.StartDispatching();
}

CEngineTaskFrame::~CEngineTaskFrame() { m_engine.Cancel(true); }

bool CEngineTaskFrame::PostDiggerTask(const CDiggerTask& task) { return m_batch.PostDiggerTask(task) >= 0; }

bool CEngineTaskFrame::IsOpenTaskDocument(const CDiggerTaskDocument* document) const
{
    return m_open.contains(document);
}

// Work always ends in a message (batch-done last, once the workers are idle), so waiting for messages
// needs no time-out.
void CEngineTaskFrame::RunUntilIdle()
{
    while (!m_engine.IsIdle()) {
        m_mailbox.WaitForMessage();
        m_mailbox.DeliverPending();
    }
    m_mailbox.DeliverPending();
}

bool CEngineTaskFrame::TryToDoCommandExclusively()
{
    m_mailbox.DeliverPending();
    return m_engine.IsIdle();
}

// The engine cancels whole batches, and a batch belongs to one task: it is cancelled only when it holds
// files of the closing task, so closing one task never stops another's extraction.
void CEngineTaskFrame::StopExtraction(const CDiggerTaskDocument* document)
{
    if (document && !m_batch.HoldsFilesOf(document))
        return;
    m_engine.Cancel(true);
    m_mailbox.DeliverPending();
}

void CEngineTaskFrame::SetDrawingProperties(const tagDRAWINGPROPSTRUCT* properties)
{
    m_shownProperties = properties ? std::optional(*properties) : std::nullopt;
}
