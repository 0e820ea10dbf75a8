/*
 * Keeps the paths of finished output files and relays print and export events to the next
 * receiver, if one is set.
 */
#include "vantrel/core/PublishedFiles.h"

#include <QFileInfo>

void CPublishedFiles::FireBeginPrint(const QString& title)
{
    if (m_next)
        m_next->FireBeginPrint(title);
}

void CPublishedFiles::FireEndPrint(const QString& title)
{
    if (m_next)
        m_next->FireEndPrint(title);
}

void CPublishedFiles::FireBeginExportOneFile(const QString& path)
{
    if (m_next)
        m_next->FireBeginExportOneFile(path);
}

void CPublishedFiles::FireEndExportOneFile(const QString& path)
{
    // Duplicates are found by the exact path text; the event is relayed either way.
    if (!path.isEmpty() && QFileInfo(path).isFile() && !m_files.contains(path))
        m_files.append(path);
    if (m_next)
        m_next->FireEndExportOneFile(path);
}
