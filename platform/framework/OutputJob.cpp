/*
 * Shares looked-up values across a job and supplies drawings read again for view ports. The job's
 * map serves several threads behind one mutex and keeps its values as long as the job, while each
 * context holds its single drawing without a lock.
 */
#include "platform/framework/OutputJob.h"

#include "platform/framework/DrawingDoc.h"
#include "platform/framework/InforProject.h"
#include "platform/framework/Report.h"
#include "platform/framework/SharedGlobals.h"

#include <QFileInfo>

std::shared_ptr<const void> COutputJob::OnceErased(const QString& key,
                                                   const std::function<std::shared_ptr<const void>()>& make)
{
    // Held while make runs, so make must not call Once on the same job. A null result is kept too
    // and not tried again.
    const std::lock_guard lock(m_lock);
    const auto found = m_values.find(key);
    if (found != m_values.end())
        return found->second;
    return m_values.emplace(key, make()).first->second;
}

COutputContex::COutputContex(CInforProject* project, CReport* report, COutputJob& job)
    : CViewContex(project, report), m_job(job)
{
}

COutputContex::~COutputContex() = default;

const CViewPort* COutputContex::ReadAgain(const CViewPort& held)
{
    const QString& path = held.ReadAgainPath();
    if (path != m_readPath) {
        m_read = nullptr;  // the drawing of the previous file goes before the next is read
        // Stored before the read, so a file that failed is not read again while the same path
        // keeps asking.
        m_readPath = path;
        m_read = m_pProject && !path.isEmpty() ? m_pProject->ReadDrawingAgain(path, m_pReport) : nullptr;
        if (!m_read)
            m_nStatus = kContextFailed;
    }
    if (!m_read)
        return nullptr;
    // The returned view port belongs to m_read and is valid only until another path is asked for.
    for (const HlSmartPtr<CViewPort>& viewPort : m_read->GetViewPorts())
        if (viewPort->SameFrame(held))
            return viewPort.get();
    // The file was read but no longer holds the frame: said once per view port asking.
    m_nStatus = kContextFailed;
    if (m_pReport)
        m_pReport->addRecord(18,
                             CSharedGlobals::PathAndCodeText(QFileInfo(path).fileName(), 18,
                                                             QStringLiteral("图纸识别警告-图纸中不包含任何图框，或者图框不封闭")),
                             QStringLiteral("COutputContex::ReadAgain"), path);
    return nullptr;
}
