/*
 * Collects drawing files from a folder, handing each one found to a callback while the walk goes
 * on. Scan calls itself for subfolders, and the visited paths and the one answer stay in the
 * object for later calls too.
 */
#include "vantrel/panes/DrawingFolderScan.h"

#include "platform/system/Prompt.h"
#include "vantrel/core/engine/AcceptHelpers.h"

#include <QDirIterator>
#include <QFileInfo>

bool IsBrowsedDrawing(const QString& path)
{
    const std::optional<AcceptHelperKind> kind = DrawingFileKind(path);
    return kind && *kind != AcceptHelperKind::Ovg;
}

CDrawingFolderScan::CDrawingFolderScan(std::function<int()> ask, std::function<void(const QString&)> add)
    : m_ask(std::move(ask)), m_add(std::move(add))
{
}

void CDrawingFolderScan::Scan(const QString& folder)
{
    // canonicalFilePath() is empty for a folder that does not exist, which ends the scan as a
    // visited one does.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty() || m_visited.contains(canonical))
        return;
    m_visited.insert(canonical);
    QDirIterator entries(folder, QDir::AllEntries | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo entry = entries.fileInfo();
        if (entry.isDir()) {
            if (!m_answer)
                m_answer = m_ask();
            if (*m_answer == sys::IDCANCEL)
                return;
            if (*m_answer == sys::IDYES)
                Scan(entry.filePath());
        } else if (entry.isFile() && IsBrowsedDrawing(entry.filePath())) {
            m_add(entry.filePath());
        }
    }
}
