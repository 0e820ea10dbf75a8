/*
 * Takes a batch of drawing tasks from opening to summary. BegPostTasks opens the engine and
 * records the document's counts, PostDiggerTask forwards tasks and tallies them, and the outermost
 * EndPostTasks closes posting. The engine's messages then come back: OnTaskDone hands finished
 * drawings to their documents, and OnTasksDone refreshes the client and reports. The summary rests
 * on the difference between the counts at the start and at the end, so both must come from the
 * same document.
 */
#include "vantrel/core/engine/BatchPosting.h"

#include "platform/framework/SharedGlobals.h"
#include "platform/framework/DrawingDoc.h"
#include "platform/framework/ResourceString.h"
#include "platform/system/Memory.h"
#include "vantrel/core/engine/DiggerTask.h"
#include "vantrel/core/engine/DiggerTaskDocument.h"
#include "vantrel/core/engine/ParallelDiggerManager.h"

namespace {

void WriteInformation(const QString& text)
{
    CDiggerReport report;
    report.addRecord(-1, text);
    report.Flush();
}

}  // namespace

int CBatchPosting::BegPostTasks(bool start, CDiggerTaskDocument* client)
{
    int result = 0;
    // Only the outermost call opens a batch; a nested one returns 0 and its client is ignored.
    // Resetting a negative level keeps a surplus EndPostTasks from upsetting the next batch.
    if (m_nLevel <= 0) {
        m_nLevel = 0;
        if (!m_bProgressCreated) {
            m_view.CreateBatchProgress();
            m_bProgressCreated = true;
        }
        result = m_engine.BeginPost(start, client);
        m_pClient = client;
        m_nPosted = 0;
        m_bReadBack = false;
        m_nFilesAtStart = client ? client->GetDrawingFileCount() : 0;
        m_nWindowsAtStart = client ? client->GetDrawingWindowCount() : 0;
    }
    ++m_nLevel;
    return result;
}

qint64 CBatchPosting::PostDiggerTask(const CDiggerTask& task)
{
    // Counted before the engine answers, so a refused task shows up among the failed files in the
    // summary.
    ++m_nPosted;
    m_bReadBack = m_bReadBack || (task.m_nFlags & kDiggerReadBack);
    const CDiggerTaskDocument* document = task.m_pContex ? task.m_pContex->m_pTaskDocument : nullptr;
    const qint64 id = task.Post(m_engine);
    if (id >= 0 && document)
        ++m_outstanding[document];
    return id;
}

void CBatchPosting::EndPostTasks(CDiggerTaskDocument* client)
{
    if (--m_nLevel > 0)
        return;
    // A batch with nothing left to run shows no progress dialog.
    if (m_engine.GetPendingCount() > 0) {
        m_view.ShowBatchProgress();
        if (client)
            m_view.FireBeginExecuteTask(client->GetTitle());
    }
    m_engine.EndPost();
}

void CBatchPosting::OnTaskDone(CDiggerTask& task)
{
    CMyDiggerContex* context = task.m_pContex;
    if (!context)
        return;
    // The document may have been closed by now; its pointer serves only as a key until
    // IsOpenTaskDocument has confirmed it.
    if (context->m_pTaskDocument)
        --m_outstanding[context->m_pTaskDocument];
    if (context->m_pReport)
        context->m_pReport->Flush();
    CDiggerTaskDocument* document = context->m_pTaskDocument;
    if (document && m_view.IsOpenTaskDocument(document) && context->m_pDrawingDoc) {
        const int status = context->m_nStatus;
        // The exchange empties the context's pointer, so ReleaseContex below cannot delete a
        // drawing the document has taken over.
        if ((task.m_nFlags & kDiggerAdd) && status == kDiggerDone)
            document->AddDrawingDoc(std::exchange(context->m_pDrawingDoc, nullptr), 1);
        else if ((task.m_nFlags & kDiggerReadBack) && (status == kDiggerDone || status == kDiggerExtracting))
            document->DrawingReadBack(task.m_nSpare, std::exchange(context->m_pDrawingDoc, nullptr));  // a failed extraction keeps the drawing
    }
    task.ReleaseContex();  // deletes whatever was not handed over
}

// Batch-done comes after the last task of the batch, and one batch runs at a time: nothing is outstanding
// any more, also of tasks a cancel dropped without a done message.
void CBatchPosting::OnTasksDone(CDiggerTaskDocument* client)
{
    m_outstanding.clear();
    m_view.HideBatchProgress();
    sys::ReturnFreedMemory();  // what the workers read and dropped, held in their memory pools
    if (!client || !m_view.IsOpenTaskDocument(client))
        return;
    client->BatchEnded();
    CDiggerReport report;
    client->ReArrange(&report);
    report.Flush();
    client->UpdateAllViews();
    if (!m_view.IsActiveTaskDocument(client))
        client->ActivateLayoutFrame();
    m_view.FireEndExecuteTask(client->GetTitle());
    client->FillDrawingTree();
    // The start counts belong to m_pClient, so another client gets no summary.
    if (client == m_pClient && !m_bReadBack)  // an opened task's files are no added ones
        WriteSummary(*client);
}

void CBatchPosting::WriteSummary(const CDiggerTaskDocument& document) const
{
    // With 10 files at the start, 5 tasks posted and 13 files now, this gives 3 loaded, 2 failed
    // and 13 in total.
    const int files = std::max(0, document.GetDrawingFileCount() - m_nFilesAtStart);
    const int windows = std::max(0, document.GetDrawingWindowCount() - m_nWindowsAtStart);
    const int failed = std::max(0, m_nPosted - files);
    WriteInformation(FormatText(
        CResourceString(40842, "==========本次： 加载成功 文件 %d 个，图纸 %d 个，失败文件 %d 个=========="),
        {QString::number(files), QString::number(windows), QString::number(failed)}));
    WriteInformation(FormatText(CResourceString(40843, "==========累计： 文件 %d 个，图纸 %d 个=========="),
                                        {QString::number(files + m_nFilesAtStart),
                                         QString::number(windows + m_nWindowsAtStart)}));
}

void CBatchPosting::OnTasksCanseled(CDiggerTaskDocument*)
{
    // m_outstanding is left as it is here; OnTasksDone clears it.
    WriteInformation(CResourceString(163, "任务被取消"));
    m_view.HideBatchProgress();
}

void CBatchPosting::OnCancelTasks() { m_engine.Cancel(false); }
