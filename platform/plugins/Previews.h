#pragma once
// File previews of the add-file dialog: the whole drawing fitted into a rectangle of the device.
#include "platform/plugins/Scene.h"

#include <QString>
#include <memory>

class QPainter;

class CFilePreview {
public:
    virtual ~CFilePreview() = default;
    // Reads the file; a file that cannot be read previews as nothing. False then.
    bool SetPreviewFile(const QString& path);
    // Draws the file centred into the rectangle; false when there is nothing to draw.
    bool DrawPreview(QPainter* dc, int x, int y, int width, int height) const;

protected:
    virtual plugins::Scene load(const QString& path, const QString& extension) const = 0;

private:
    std::unique_ptr<plugins::Scene> m_scene;
};

// .dwg (nothing: no DWG codec) and .dxf.
class CDWGFilePreview : public CFilePreview {
protected:
    plugins::Scene load(const QString& path, const QString& extension) const override;
};

// .plt and .emf.
class CPLTFilePreview : public CFilePreview {
protected:
    plugins::Scene load(const QString& path, const QString& extension) const override;
};
