#pragma once
// One drawing document of a host: the drawing, the coordinate scale of the Add operations, and the state
// that later display operations keep about the drawing.
#include "platform/drawkit/Database.h"
#include "tessmor/Tessmor.h"

#include <QString>
#include <memory>
#include <vector>

inline const QString kBackgroundLayer = QStringLiteral("BackGroundLayer");
inline const QString kBackgroundLayer2 = QStringLiteral("Back_Ground_Layer_2");

namespace tessmor {
class CVectorization;
}

// A struct, as the C header declares it.
struct DWGOperate {
    DWGOperate();
    virtual ~DWGOperate();

    bool valid = false;
    std::unique_ptr<drawkit::Database> database;
    drawkit::ObjectId lastCreatedLayer = 0;
    drawkit::ObjectId lastCreatedBlock = 0;
    double scale = 1.0;
    unsigned drawingGeneration = 0;  // counts the drawings the handle has held
    std::unique_ptr<tessmor::CVectorization> vectorization;  // made by the first draw

    // State of the display operations (line-weight correction, annotation highlight): ids into the drawing
    // they were taken from.
    bool lineWeightCorrected = false;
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

    // Inserting another handle's drawing as a block (the source keeps its drawing; its insertion base moves
    // to the origin). False when nothing was inserted.
    bool insertDrawing(DWGOperate& source, const QString& blockName, drawkit::Point3 at, const TessmorSize& size);
    bool insertDrawing2(DWGOperate& source, drawkit::Point3 at);
    bool insertDrawing3(DWGOperate& source, drawkit::Point3 at, const TessmorSize& size);

    // Removes the named blocks that hold entities on the layer, every insert of them, and the layer.
    void eraseByLayer(const QString& layer);
    void setLocked(const QString& layer, bool locked);
    // Explodes the first block reference of model space (optionally not one on the background layer) and
    // erases it and its block.
    void explodeFirstReference(bool skipBackground);

    // Annotation highlight: 1 on success, 0 on failure.
    int setDimColorIndex(int number, unsigned short colourIndex, bool set);
    void RestoreOrUnRestoreDimEntity(int mode);

    // Brings out-of-range line weights to the default before the first rendering.
    void CorrectEntityLineWeight();

    // Drawing into a device context (see CVectorization).
    bool PrepareVectorization(TessmorDC dc);
    void DrawToDC(TessmorDC dc, const TessmorRect& rect, bool rotate90, TessmorColor background, int printMode,
                  const QString& plotStyleTable, int plotGeneration);

    // The drawing's extents as the active viewport shows them (an empty box for an empty drawing).
    drawkit::Box3 GetViewExtents() const;
    void zoomExtents();
    bool isEmpty() const;

private:
    void takeDrawing(std::unique_ptr<drawkit::Database> drawing);
    void prepareRead();
    void cleanFontNames();
    void ensureLayer(const QString& name) { addLayer(name, 0); }
    drawkit::Entity* findTagged(int number);
    void recolour(drawkit::Entity& e, unsigned short colourIndex);
    int highlightDimension(const drawkit::Dimension& dim, int number, unsigned short colourIndex);
    int highlightByPieces(drawkit::Entity& entity, int number, unsigned short colourIndex);
    void takeHighlightAway();
    void clearHighlight();
    void copyLayerZeroAndFonts(const drawkit::Database& from);
    void place(std::unique_ptr<drawkit::Entity> entity, const QString& block, const QString& layer, bool byLayerColour);
    QString styleForText(const QString& face);
    QString styleForMultiLineText(const QString& face);
};
