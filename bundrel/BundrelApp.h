#pragma once
// The library's single application object: the package state kept between calls and the two roads behind
// the exports.
#include "bundrel/BomPackage.h"
#include "bundrel/ProgressDlg.h"

#include <QString>

namespace bundrel {

class CBundrelApp {
public:
    // Packs the project into packagePath (made from the project path when it names no ".bom" file, and then
    // handed back). 1, 2001, 2002 or -1.
    int PackProject(const QString& projectPath, QString& packagePath, const QString& carriedPath);

    // Unpacks into targetFolder (empty: the package's folder); packagePath receives the unpacked project file
    // and carriedPath the path carried in the package. overwriteMode 1 replaces files without asking.
    int UnpackPackage(QString& packagePath, const QString& targetFolder, QString& carriedPath, int overwriteMode);

private:
    int packInto(const QString& projectPath, QString& packagePath, CProgressDlg* progress);
    int unpackFrom(QString& packagePath, const QString& targetFolder, int overwriteMode, CProgressDlg* progress);
    void warnSameNamedMembers() const;

    CBomPackage m_package;
};

CBundrelApp& theApp();

}  // namespace bundrel
