#pragma once
// The file menu's recent tasks: at most four paths, newest first, kept in the application profile's
// "Recent File List" as the values "File1" to "File4".
#include <QString>
#include <QStringList>

class CRecentFileList {
public:
    static constexpr int kMaxFiles = 4;

    // Replaces the list with the stored one: missing, empty and non-string values are skipped, a path
    // stored twice is kept once.
    void ReadList();
    // Stores the list, removing the values of entries it no longer has.
    void WriteList() const;

    // Puts the path first; an equal path is dropped, and the fifth.
    void Add(const QString& path);
    void Remove(const QString& path);
    const QStringList& Files() const { return m_files; }

    // The menu text of entry `index`: "&1 " and the path, shortened in the middle when long.
    QString MenuText(int index) const;

private:
    QStringList m_files;
};
