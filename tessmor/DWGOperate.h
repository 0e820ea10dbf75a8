#pragma once
// One drawing document of a host: the drawing, the coordinate scale of the Add operations, and the state
// that later display operations keep about the drawing.
#include "platform/drawkit/Database.h"

#include <QString>
#include <memory>
#include <vector>

inline const QString kBackgroundLayer = QStringLiteral("BackGroundLayer");
inline const QString kBackgroundLayer2 = QStringLiteral("Back_Ground_Layer_2");

// A struct, as the C header declares it.
struct DWGOperate {
    virtual ~DWGOperate() = default;

    bool valid = false;
    std::unique_ptr<drawkit::Database> database;
    drawkit::ObjectId lastCreatedLayer = 0;
    drawkit::ObjectId lastCreatedBlock = 0;
    double scale = 1.0;

    // State of the display operations (line-weight correction, annotation highlight): ids into the drawing
    // they were taken from.
    bool lineWeightCorrected = false;
    QString explodeBlockName;
    std::vector<drawkit::ObjectId> explodedProxyIds;
    int highlightNumber = 0;
    unsigned short highlightColour = 0;
    drawkit::ObjectId highlightedEntity = 0;
    std::vector<drawkit::ObjectId> recolouredIds;
    std::vector<unsigned short> previousColours;
    QString dimExplodeBlockName;

    void create(double newScale);
    void open(const QString& path, bool withScale, double newScale);
    void openData(const void* data, int size);
    void write(const QString& path, int version);

    // Add operations; names may be empty.
    void addLine(drawkit::Point3 start, drawkit::Point3 end, int lineWeight, const QString& block, const QString& layer);
    void addCircle(drawkit::Point3 centre, double radius, int lineWeight, const QString& block, const QString& layer);
    void addArc(drawkit::Point3 centre, double radius, double startDegrees, double endDegrees, int lineWeight,
                const QString& block, const QString& layer);
    void addText(QString text, double x, double y, double height, double widthFactor, const QString& block,
                 const QString& face, const QString& layer);
    void addMultiLineText(const QString& text, double x, double y, double height, double width, const QString& block,
                          const QString& face, const QString& layer);
    bool addLayer(const QString& name, std::uint32_t colour);
    void addBlock(const QString& name);

    // The drawing's extents as the active viewport shows them (an empty box for an empty drawing).
    drawkit::Box3 GetViewExtents() const;
    void zoomExtents();
    bool isEmpty() const;

private:
    void takeDrawing(std::unique_ptr<drawkit::Database> drawing);
    void prepareRead();
    void cleanFontNames();
    void ensureLayer(const QString& name) { addLayer(name, 0); }
    void setLocked(const QString& layer, bool locked);
    void place(std::unique_ptr<drawkit::Entity> entity, const QString& block, const QString& layer, bool byLayerColour);
    QString styleForText(const QString& face);
    QString styleForMultiLineText(const QString& face);
};
