/*
 * Builds a drawing in memory and writes it out as DXF: two frames and a title first, then filler
 * entities up to the wanted count. Kind and place of each filler are computed from its index and
 * the seed, with nothing random, so equal arguments give equal geometry.
 */
#include "vantrel/print/tests/A3Sheet.h"

#include "platform/drawkit/Database.h"
#include "platform/drawkit/DxfWriter.h"
#include "platform/drawkit/Entities.h"

#include <algorithm>
#include <cmath>

void WriteSheet(const QString& path, int seed, int entities, QSizeF paper)
{
    using namespace drawkit;
    const double w = paper.width(), h = paper.height();
    const double margin = std::max(w, h) >= 594 ? 10 : 5;  // the inner frame's margins from A2 up
    // Both are divisors below, so the paper must be at least 51 wide and 28 high. On A3 they are
    // 370 and 270, which keeps x within 30 to 399 and y within 10 to 279.
    const int across = int(w) - 50, down = int(h) - 27;
    Database db;
    auto frame = [&db](double x0, double y0, double x1, double y1) {
        auto p = std::make_unique<Polyline>();
        p->vertices = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        p->closed = true;
        db.append(std::move(p));
    };
    frame(0, 0, w, h);
    frame(25, margin, w - margin, h - margin);
    auto title = std::make_unique<Text>();
    title->data.text = QStringLiteral("零件图 第%1号 哈伦机械").arg(seed);
    title->data.position = {w - 120, 15, 0};
    title->data.height = 5;
    db.append(std::move(title));
    // Starts at 3 because the two frames and the title already count.
    for (int i = 3; i < entities; ++i) {
        // For i = 3 and seed 0, k is 23757; on A3 that gives x = 30 + 77 = 107 and y = 10 + 64 =
        // 74.
        const int k = i * 7919 + seed * 104729;
        const double x = 30 + k % across, y = 10 + (k / across) % down;
        switch (i % 10) {
        case 0: {
            auto c = std::make_unique<Circle>();
            c->centre = {x, y, 0};
            c->radius = 1 + k % 9;
            db.append(std::move(c));
            break;
        }
        case 1: {
            auto a = std::make_unique<Arc>();
            a->centre = {x, y, 0};
            a->radius = 2 + k % 7;
            a->startAngle = (k % 360) * M_PI / 180;
            a->endAngle = a->startAngle + M_PI / 2;
            db.append(std::move(a));
            break;
        }
        case 2: {
            auto t = std::make_unique<Text>();
            t->data.text = QStringLiteral("尺寸 %1").arg(k % 1000);
            t->data.position = {x, y, 0};
            t->data.height = 2.5;
            db.append(std::move(t));
            break;
        }
        default: {
            auto l = std::make_unique<Line>();
            l->start = {x, y, 0};
            // The end is held 10 mm inside the sheet's edges.
            l->end = {std::min(x + 5 + k % 30, w - 10), std::min(y + k % 13, h - 10), 0};
            db.append(std::move(l));
        }
        }
    }
    drawkit::dxf::writeFile(db, path, 25);
}
