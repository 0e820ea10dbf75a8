#include "pellion/CommandIcons.h"

namespace pellion {

namespace {

struct Image {
    int id;
    const char* theme;  // the freedesktop name, or none
    const char* own;    // the control's drawing
};

constexpr Image kImages[] = {
    {32900, nullptr, "markup-save-all"},
    {32901, "zoom-in", "zoom-in"},
    {32902, "zoom-in", "zoom-in"},
    {32903, "zoom-out", "zoom-out"},
    {32904, "zoom-fit-best", "zoom-fit"},
    {32905, nullptr, "pan-zoom"},
    {32906, nullptr, "markup-new"},
    {32907, nullptr, "page-cover"},
    {32908, nullptr, "page-process"},
    {32909, nullptr, "page-operation"},
    {32910, "go-first", "go-first"},
    {32911, "go-previous", "go-previous"},
    {32912, "go-next", "go-next"},
    {32913, "go-last", "go-last"},
    {32969, "zoom-original", "zoom-original"},
    // The markup commands of the context menus a host may put on its own bar.
    {32885, nullptr, "markup-filter"},
    {32886, nullptr, "markup-new"},
    {32890, nullptr, "markup-show"},
};

}  // namespace

QIcon CommandIcon(int id)
{
    for (const Image& image : kImages) {
        if (image.id != id)
            continue;
        const QIcon own(QStringLiteral(":/pellion/icons/%1.svg").arg(QLatin1String(image.own)));
        return image.theme ? QIcon::fromTheme(QLatin1String(image.theme), own) : own;
    }
    return {};
}

QIcon ControlIcon()
{
    return QIcon(QStringLiteral(":/pellion/icons/pellion.svg"));
}

}  // namespace pellion
