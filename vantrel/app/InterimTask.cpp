/*
 * Keeps loaded drawings in m_docs and sums their view ports; a null document is ignored.
 */
#include "vantrel/app/InterimTask.h"

int CInterimTask::GetDrawingWindowCount() const
{
    int windows = 0;
    for (const auto& doc : m_docs)
        windows += int(doc->GetViewPorts().size());
    return windows;
}

void CInterimTask::AddDrawingDoc(CDrawingDoc* document, int)
{
    if (document)
        m_docs.emplace_back(document);
}
