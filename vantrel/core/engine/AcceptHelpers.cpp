/*
 * Picks the reader kind for a file from a fixed extension table and creates the helper that
 * belongs to a kind. DrawingFileKind cuts the extension from a path and leaves the lookup to
 * AcceptHelperKindFor, so both answer from the same table.
 */
#include "vantrel/core/engine/AcceptHelpers.h"

#include "platform/plugins/AcceptHelpers.h"

#include <QHash>

std::optional<AcceptHelperKind> AcceptHelperKindFor(const QString& extension)
{
    // Built on the first call, which C++ guards against concurrent entry, and only read
    // afterwards.
    static const QHash<QString, AcceptHelperKind> kinds = [] {
        QHash<QString, AcceptHelperKind> table;
        for (const char* e : {"dwg", "dxf"})
            table.insert(QLatin1String(e), AcceptHelperKind::Dwg);
        for (const char* e : {"plt", "emf"})
            table.insert(QLatin1String(e), AcceptHelperKind::Plt);
        table.insert(QStringLiteral("pdf"), AcceptHelperKind::Pdf);
        for (const char* e : {"ovg", "gxk", "ovt", "ovi", "prj", "bom", "ijs", "out", "osd", "chs", "xml", "cha"})
            table.insert(QLatin1String(e), AcceptHelperKind::Ovg);
        return table;
    }();
    const auto it = kinds.constFind(extension);
    if (it == kinds.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<AcceptHelperKind> DrawingFileKind(const QString& path)
{
    // Only three-character extensions get through: Part.DWG becomes dwg and is found, while a.json
    // leaves json, with no leading dot, and gives none.
    const QString last4 = path.right(4).toLower();
    if (last4.size() != 4 || last4[0] != QLatin1Char('.'))
        return std::nullopt;
    return AcceptHelperKindFor(last4.mid(1));
}

std::unique_ptr<CFileAcceptHelper> MakeAcceptHelper(AcceptHelperKind kind)
{
    switch (kind) {
    case AcceptHelperKind::Dwg:
        return std::make_unique<CDWGFileAcceptHelper>();
    case AcceptHelperKind::Plt:
        return std::make_unique<CPLTFileAcceptHelper>();
    case AcceptHelperKind::Pdf:
        return std::make_unique<CPDFFileAcceptHelper>();
    case AcceptHelperKind::Ovg:
        return std::make_unique<COVGFileAcceptHelper>();
    }
    return nullptr;
}
