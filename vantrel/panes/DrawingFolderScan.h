#pragma once
// One press of the browse dialog's ">>": folders scanned for drawing files. The subfolder question is
// asked once and its answer holds for the rest of the press (Yes scans subfolders, No skips them, Cancel
// ends the scan of the folder where a subfolder is met). Each folder is scanned once, by its canonical
// path, so a link to a folder above ends instead of recursing.
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

// The drawing files the browse dialog collects: ".dwg", ".dxf", ".pdf", ".plt" and ".emf" in any case.
bool IsBrowsedDrawing(const QString& path);

class CDrawingFolderScan {
public:
    // `ask` answers the subfolder question (sys::IDYES, IDNO or IDCANCEL); `add` takes each drawing found.
    CDrawingFolderScan(std::function<int()> ask, std::function<void(const QString&)> add);

    // The folder's entries in the order the file system lists them, files and subfolders mixed.
    void Scan(const QString& folder);

private:
    std::function<int()> m_ask;
    std::function<void(const QString&)> m_add;
    std::optional<int> m_answer;
    QSet<QString> m_visited;
};
