#include "platform/plugins/Scene.h"

#include <QColor>
#include <array>
#include <cmath>

namespace plugins {

void Scene::include(const QPointF& p)
{
    if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
        return;
    if (!m_hasBounds) {
        m_bounds = QRectF(p, QSizeF(0, 0));
        m_hasBounds = true;
        return;
    }
    m_bounds.setLeft(std::min(m_bounds.left(), p.x()));
    m_bounds.setRight(std::max(m_bounds.right(), p.x()));
    m_bounds.setTop(std::min(m_bounds.top(), p.y()));
    m_bounds.setBottom(std::max(m_bounds.bottom(), p.y()));
}

void Scene::add(ScenePath path)
{
    if (path.points.isEmpty())
        return;
    for (const QPointF& p : path.points)
        include(p);
    m_paths.append(std::move(path));
}

void Scene::add(SceneText text)
{
    if (text.text.isEmpty())
        return;
    include(text.position);
    m_texts.append(std::move(text));
}

Scene Scene::scaled(double factor) const
{
    Scene out;
    for (ScenePath path : m_paths) {
        for (QPointF& p : path.points)
            p *= factor;
        path.width *= factor;
        out.add(std::move(path));
    }
    for (SceneText text : m_texts) {
        text.position *= factor;
        text.baseline *= factor;
        text.height *= factor;
        out.add(std::move(text));
    }
    return out;
}

QRgb indexedColour(int index)
{
    static const std::array<QRgb, 10> basic{qRgb(0, 0, 0),     qRgb(255, 0, 0),     qRgb(255, 255, 0),
                                            qRgb(0, 255, 0),   qRgb(0, 255, 255),   qRgb(0, 0, 255),
                                            qRgb(255, 0, 255), qRgb(0, 0, 0),       qRgb(128, 128, 128),
                                            qRgb(192, 192, 192)};
    index = std::abs(index);
    if (index < 10)
        return basic[size_t(index)];
    if (index >= 250 && index <= 255)
        return qRgb(51 + (index - 250) * 41, 51 + (index - 250) * 41, 51 + (index - 250) * 41);
    if (index > 255)
        return basic[7];
    // The wheel: 24 hues of 15 degrees, five brightnesses, full and half saturation.
    static const std::array<double, 5> values{1.0, 0.8, 0.6, 0.5, 0.3};
    const int hue = (index - 10) / 10 * 15, sub = index % 10;
    return QColor::fromHsvF(hue / 360.0, sub % 2 ? 0.5 : 1.0, values[size_t(sub / 2)]).rgb();
}

}  // namespace plugins
