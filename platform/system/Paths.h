#pragma once
// Paths from Windows-era files and callers: both separators are accepted; results use '/'.
#include <QString>

namespace sys::path {

// Backslashes become '/'. A drive prefix ("D:") is kept as it stands.
QString normalized(const QString& path);

struct Parts {
    QString folder;     // without the trailing separator; empty for a bare name
    QString name;       // file name without the extension
    QString extension;  // without the dot; empty when there is none
};
Parts split(const QString& path);

QString fileName(const QString& path);  // name and extension
QString join(const QString& folder, const QString& name);

// The file of the shared library (or program) that holds `address`, found with dladdr.
QString modulePath(const void* address);
QString moduleFolder(const void* address);

// Joins a relative name from a file or a user onto root, or returns empty when the name could escape it:
// an absolute name, a drive, a ".." piece, or an existing symbolic link on the way.
QString resolveInside(const QString& root, const QString& relative);
bool staysInside(const QString& root, const QString& relative);

// A name made from drawing data, safe as one file name: separators, control and reserved characters become
// '_', and names that are empty or only dots become "_".
QString cleanFileName(const QString& name);

}  // namespace sys::path
