#include "vantrel/res/DrawingListImages.h"

#include "vantrel/res/ResourceBundle.h"

#include <utility>

namespace {

constexpr std::pair<int, const char*> kImages[] = {
    {0, "list-pages"},    {1, "list-sizes"},      {2, "list-frame"},     {3, "list-drawing"},
    {4, "list-page"},     {8, "list-no-print"},   {11, "list-paper"},    {13, "list-product"},
    {15, "list-assembly-archived"}, {16, "list-assembly"}, {18, "list-part-archived"}, {19, "list-part"},
};

}  // namespace

QIcon CDrawingListImages::For(int slot)
{
    for (const auto& [number, name] : kImages)
        if (number == slot)
            return QIcon(CResourceBundle::IconPath(QString::fromLatin1(name)));
    return {};
}
