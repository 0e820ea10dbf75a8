/*
 * Turns a file into a Scene once and paints that scene as often as asked. SetPreviewFile calls the
 * subclass's load and keeps the result, which DrawPreview then fits into the given rectangle, so a
 * file must be set before anything is drawn.
 */
#include "platform/plugins/Previews.h"

#include "platform/drawkit/DxfReader.h"
#include "platform/drawkit/Errors.h"
#include "platform/framework/UserPreference.h"
#include "platform/plugins/AcceptError.h"
#include "platform/plugins/DxfScene.h"
#include "platform/plugins/EmfReader.h"
#include "platform/plugins/HpglParser.h"
#include "platform/plugins/ScenePainter.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

bool CFilePreview::SetPreviewFile(const QString& path)
{
    // Dropped before loading, so a failed file does not go on showing the previous one.
    m_scene.reset();
    try {
        auto scene = std::make_unique<plugins::Scene>(load(path, QFileInfo(path).suffix().toLower()));
        // An empty scene counts as a failure, which also covers a load that returns {} for an
        // unopenable file.
        if (scene->size() > 0)
            m_scene = std::move(scene);
    } catch (const plugins::AcceptError&) {
    } catch (const drawkit::Error&) {
    }
    return m_scene != nullptr;
}

bool CFilePreview::DrawPreview(QPainter* dc, int x, int y, int width, int height) const
{
    if (!dc || !m_scene || width <= 0 || height <= 0)
        return false;
    const QRectF target(x, y, width, height);
    // Save and restore keep the clip from leaking into the caller's later painting.
    dc->save();
    dc->setClipRect(target, Qt::IntersectClip);
    plugins::ScenePainter(*dc, plugins::fitInto(m_scene->bounds(), target), CPaintOptions{})
        .paint(*m_scene, QRectF());
    dc->restore();
    return true;
}

plugins::Scene CDWGFilePreview::load(const QString& path, const QString&) const
{
    return plugins::sceneFromDatabase(*drawkit::dxf::readFile(path));
}

plugins::Scene CPLTFilePreview::load(const QString& path, const QString& extension) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (extension == QLatin1String("emf"))
        return plugins::readEmf(bytes).scene;
    // Settings are read at load time; a later change shows only after SetPreviewFile runs again.
    const CPltSettingConfig& settings = PLTUserPreference::m_cPltSettingConfig;
    return plugins::parseHpgl(bytes, {settings.m_dUnitsPerMm, settings.m_bRotate != 0}).scene;
}
