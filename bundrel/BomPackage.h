#pragma once
// The package file's member list and the routines that fill it and move the members' bytes: reading a
// project file, reading a package's trailer, and copying members into or out of a package.
#include "bundrel/PackageMember.h"
#include "bundrel/ProjectFile.h"

#include <QFile>
#include <QString>
#include <QStringList>

namespace bundrel {

class COverwriteQuestion;
class CProgressDlg;

enum TransferDirection : int { Pack = 0, Unpack = 1 };

class CBomPackage {
public:
    // The project file and the existing table files it lists become the members (a missing one is
    // reported and left out); also sets the three project folders. 1, 2001 unreadable project file, or -1.
    int ReadProjectFileList(const QString& projectPath);

    // Packing writes the members and the trailer into packagePath; unpacking copies each member that is not
    // skipped to its target file. 1, 2001 package not opened or written, 2002 short read, -1 member error
    // (already shown) or a direction that is neither.
    int TransferPackageFiles(const QString& packagePath, int direction, CProgressDlg* progress);

    // Reads the trailer into the member list (target folder + name, choice from the question) and the path
    // lines. 1, 2001 package not opened, 2002 no or damaged trailer, or a name that could leave the target
    // folder (nothing is then asked or written).
    int ReadPackageTrailer(const QString& packagePath, COverwriteQuestion& question);

    // Members whose bare names collide (non-empty files only: empty ones are not carried).
    QStringList sameNamedMembers() const;

    void clearMembers() { m_members.clear(); }
    const PackageMemberList& members() const { return m_members; }
    const QString& carriedPath() const { return m_carriedPath; }
    void setCarriedPath(const QString& path) { m_carriedPath = path; }
    void setProjectFolder(const QString& folder) { m_projectFolder = folder; }
    void setTargetFolder(const QString& folder) { m_targetFolder = folder; }

private:
    int packMembers(QFile& package, CProgressDlg* progress);
    int unpackMembers(QFile& package, CProgressDlg* progress);
    int writeMember(QFile& package, const PackageMember& member, qint64 size);
    bool plannedEarlier(const QString& target) const;

    PackageMemberList m_members;
    QString m_carriedPath;
    ProjectFolders m_folders;
    QString m_projectFolder;  // ends in a separator
    QString m_targetFolder;   // ends in a separator
};

}  // namespace bundrel
