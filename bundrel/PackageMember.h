#pragma once
#include <QList>
#include <QString>

namespace bundrel {

// Overwrite choices of an unpacked member (packed members carry Write).
enum OverwriteChoice : int { Write = 1, Skip = 2, WriteAll = 3, SkipAll = 4 };

// One entry of the member list of a pack or unpack call.
struct PackageMember {
    QString path;      // packing: the file (after the copy: its bare name); unpacking: its target file
    qint64 offset = 0; // first byte in the package; 64-bit so that packages over 2 GiB work
    int choice = Write;

    bool skipped() const { return choice == Skip || choice == SkipAll || path.isEmpty(); }
};
using PackageMemberList = QList<PackageMember>;

}  // namespace bundrel
