// The C host's drawing surface: a white image with a device context over it, as a host program makes one
// over its window or printer. Text needs a GUI application: one on the offscreen platform is made once.
#include "platform/canvas/DeviceContext.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <memory>

namespace {
struct Surface {
    QImage image;
    QPainter painter;
    std::unique_ptr<canvas::DeviceContext> dc;
};
std::unique_ptr<Surface> g_surface;
}  // namespace

extern "C" void* host_canvas_begin(int width, int height)
{
    static int argc = 1;
    static char name[] = "tessmor_c_host";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
    g_surface = std::make_unique<Surface>();
    g_surface->image = QImage(width, height, QImage::Format_RGB32);
    g_surface->image.fill(Qt::white);
    g_surface->painter.begin(&g_surface->image);
    g_surface->dc = std::make_unique<canvas::DeviceContext>(g_surface->painter);
    return g_surface->dc.get();
}

// Ends the drawing and gives the number of pixels that are not white.
extern "C" int host_canvas_end(void)
{
    if (!g_surface)
        return -1;
    g_surface->dc.reset();
    g_surface->painter.end();
    int inked = 0;
    for (int y = 0; y < g_surface->image.height(); ++y)
        for (int x = 0; x < g_surface->image.width(); ++x)
            inked += (g_surface->image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    g_surface.reset();
    return inked;
}
