#pragma once
// Project packaging: the active task's drawings, a description and the task file in one folder tree, packed
// into a zip archive and copied to the place the user chose. Reports into the output pane.
#include <QString>
#include <functional>
#include <optional>

class CDiggerContex;
class CVantrelDoc;

// What packing hands to the outside, replaced in tests: the zipper (1 when the archive was written) and the
// copy to the location (the path written, empty when it failed; an existing file is never replaced).
struct PackagingServices {
    std::function<int(const QString& folder, const QString& archive)> zipFolder;
    std::function<QString(const QString& source, const QString& destination)> copyToLocation;
};
PackagingServices DefaultPackagingServices();

class CProjectPackaging {
public:
    // `productStructureRows`: the row count of the product-structure view when it is the active view; its
    // drawings are packed only when it shows more than 2 rows.
    CProjectPackaging(CVantrelDoc& task, std::optional<int> productStructureRows,
                      PackagingServices services = DefaultPackagingServices());

    // Packs into `location` (a file path ending in ".zip"). True when the package is there; a failure is
    // reported (code 17) and leaves nothing at the location.
    bool Pack(const QString& location, const QString& description);

    // The folder inside the archive: the location's file name up to its first dot.
    static QString PackageName(const QString& location);

private:
    bool PackTree(const QString& project, const QString& location, const QString& description, CDiggerContex& context);

    CVantrelDoc& m_task;
    bool m_bPackDrawings;
    PackagingServices m_services;
};
