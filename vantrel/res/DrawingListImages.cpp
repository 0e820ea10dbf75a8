#include "vantrel/res/DrawingListImages.h"

#include "vantrel/res/ResourceBundle.h"

#include <QFile>
#include <QHash>

#include <utility>

namespace {

constexpr std::pair<int, const char*> kImages[] = {
    {0, "list-pages"},    {1, "list-sizes"},      {2, "list-frame"},     {3, "list-drawing"},
    {4, "list-page"},     {8, "list-no-print"},   {11, "list-paper"},    {13, "list-product"},
    {15, "list-assembly-archived"}, {16, "list-assembly"}, {18, "list-part-archived"}, {19, "list-part"},
};

}  // namespace

// Each picture is read once: a list of many drawings shows the same few, and reading an SVG costs far more
// than an item. One not in the bundle (the bundle not loaded yet) is looked for again next time.
QIcon CDrawingListImages::For(int slot)
{
    static QHash<int, QIcon> read;
    if (const auto found = read.constFind(slot); found != read.cend())
        return *found;
    for (const auto& [number, name] : kImages) {
        if (number != slot)
            continue;
        const QString path = CResourceBundle::IconPath(QString::fromLatin1(name));
        const QIcon icon(path);
        if (QFile::exists(path))
            read.insert(slot, icon);
        return icon;
    }
    return {};
}
