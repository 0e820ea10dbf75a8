// The Add operations: entities, layers and blocks that hosts add, in caller units times the handle's scale.
#include "tessmor/DWGOperate.h"

#include "platform/drawkit/Errors.h"
#include "tessmor/FontMap.h"

using namespace drawkit;

namespace {

const QString kSongTi = QStringLiteral("宋体");
constexpr double kPi = 3.1415926;  // the system's own constant, kept so stored angles match its files

// Takes degrees and returns radians, so 180 gives exactly kPi as rounded above. Negative angles
// and angles past a full turn are converted as they come, without being wrapped.
double radians(double degrees) { return degrees * kPi / 180; }

// Single characters that stand for symbols when they make up the whole text.
QString substituteSymbol(const QString& text)
{
    // Built once, on the first call. The comparison is with the entire string, so "@" becomes "φ"
    // while "a@b" is left unchanged.
    static const std::pair<QString, QString> table[] = {
        {QStringLiteral("@"), QStringLiteral("φ")}, {QStringLiteral("$"), QStringLiteral("°")},
        {QStringLiteral("'"), QStringLiteral("’")}, {QStringLiteral("\""), QStringLiteral("”")},
        {QStringLiteral("*"), QStringLiteral("X")},
    };
    for (const auto& [from, to] : table)
        if (text == from)
            return to;
    return text;
}

// Starts a line, circle or arc with its weight already set, leaving the caller to fill in the
// geometry and hand ownership to place().
template <class T>
std::unique_ptr<T> withWeight(int lineWeight)
{
    auto e = std::make_unique<T>();
    // A weight of 0 means the caller has no preference and becomes 25; other values, negative ones
    // included, are stored unchanged.
    e->lineWeight = lineWeight == 0 ? 25 : lineWeight;
    return e;
}

}  // namespace

// Last step of the entity-adding methods: it takes ownership, settles the layer and picks the
// owner. An unknown layer leaves both layer and colour as the entity had them, and an empty or
// unknown block name sends the entity to model space.
void DWGOperate::place(std::unique_ptr<Entity> entity, const QString& block, const QString& layer, bool byLayerColour)
{
    if (const Layer* l = database->layers.find(layer)) {
        entity->layer = l->name;
        // 256 is the colour index that means "by layer", so the entity follows later changes to
        // its layer's colour.
        if (byLayerColour)
            entity->colorIndex = 256;
    }
    ObjectId owner = database->modelSpace().id;
    if (const Block* b = block.isEmpty() ? nullptr : database->blocks.find(block)) {
        owner = b->id;
        if (b->isLayout())  // an insert of a layout would make the drawing contain itself
            return void(database->append(std::move(entity), owner));
        // Geometry inside a block definition shows only through a reference, so one is appended
        // before the entity goes into the definition.
        auto ref = std::make_unique<BlockReference>();
        ref->blockName = b->name;
        database->append(std::move(ref));
    }
    database->append(std::move(entity), owner);
}

void DWGOperate::addLine(Point3 start, Point3 end, int lineWeight, const QString& block, const QString& layer)
{
    auto line = withWeight<Line>(lineWeight);
    // Scaling applies to x and y only; the caller's z is dropped and the line lies flat at zero.
    line->start = {start.x * scale, start.y * scale, 0};
    line->end = {end.x * scale, end.y * scale, 0};
    place(std::move(line), block, layer, true);
}

void DWGOperate::addCircle(Point3 centre, double radius, int lineWeight, const QString& block, const QString& layer)
{
    auto circle = withWeight<Circle>(lineWeight);
    circle->centre = {centre.x * scale, centre.y * scale, 0};
    circle->radius = radius * scale;
    place(std::move(circle), block, layer, true);
}

void DWGOperate::addArc(Point3 centre, double radius, double startDegrees, double endDegrees, int lineWeight,
                        const QString& block, const QString& layer)
{
    auto arc = withWeight<Arc>(lineWeight);
    arc->centre = {centre.x * scale, centre.y * scale, 0};
    arc->radius = radius * scale;
    // Angles are converted but not scaled, unlike the centre and radius.
    arc->startAngle = radians(startDegrees);
    arc->endAngle = radians(endDegrees);
    place(std::move(arc), block, layer, true);
}

// Returns the name of a usable style for the face, trying an existing style first and creating one
// last. Repeated calls with the same face therefore do not add duplicates.
QString DWGOperate::styleForText(const QString& face)
{
    if (const TextStyle* style = database->textStyles.find(face))
        return style->name;
    const QString file = tessmor::fontFileForFace(face);
    // A face with no known font file shares the kSongTi style if the drawing already has one.
    // Otherwise a style named after the face is created below, with the fallback font in it.
    if (file.isEmpty() && database->textStyles.has(kSongTi))
        return database->textStyles.find(kSongTi)->name;
    TextStyle& style = database->addTextStyle(face);
    style.fontFile = file.isEmpty() ? QStringLiteral("simsun.ttc") : file;
    style.trueTypeFace = file.isEmpty() ? kSongTi : face;
    return style.name;
}

// Unlike styleForText, this does no font file lookup and has no fallback face: a new style names
// the typeface alone and keeps its file empty.
QString DWGOperate::styleForMultiLineText(const QString& face)
{
    if (const TextStyle* style = database->textStyles.find(face))
        return style->name;
    TextStyle& style = database->addTextStyle(face);
    style.fontFile.clear();
    style.trueTypeFace = face;
    return style.name;
}

void DWGOperate::addText(QString text, double x, double y, double height, double widthFactor, const QString& block,
                         const QString& face, const QString& layer)
{
    auto t = std::make_unique<Text>();
    t->data.text = substituteSymbol(text);
    t->data.style = styleForText(face);
    // Both points are set because text with a non-default vertical mode is placed by its alignment
    // point rather than its position.
    t->data.position = t->data.alignment = {x * scale, y * scale, 0};
    // For example, a height of 10 at a scale of 2 is stored as 14.
    t->data.height = height * 0.7 * scale;  // (x, y) is the top left corner; the glyphs fill 0.7 of the height
    t->data.widthFactor = widthFactor;
    // Horizontal mode 0 is left and vertical mode 3 is top, which makes the point above the top
    // left corner.
    t->data.horizontalMode = 0;
    t->data.verticalMode = 3;
    place(std::move(t), block, layer, true);
}

void DWGOperate::addMultiLineText(const QString& text, double x, double y, double height, double width,
                                  const QString& block, const QString& face, const QString& layer)
{
    auto m = std::make_unique<MText>();
    m->contents = text;
    m->style = styleForMultiLineText(face);
    m->location = {x * scale, y * scale, 0};
    // The full height is used here, without the 0.7 factor that addText applies.
    m->height = height * scale;
    m->width = width * scale;
    m->attachment = 1;  // hangs from its top left corner
    // Passing false keeps the entity's own colour index even when the layer is found.
    place(std::move(m), block, layer, false);
}

// Returns false for a name already present, leaving that layer's colour and lastCreatedLayer
// untouched.
bool DWGOperate::addLayer(const QString& name, std::uint32_t colour)
{
    if (database->layers.has(name))
        return false;
    Layer& layer = database->addLayer(name);
    // Red and blue trade places while green stays put: 0x00112233 is stored as 0x332211. Since 0
    // is reserved for the default, pure black cannot be requested.
    if (colour != 0)  // 0x00BBGGRR; 0 keeps the default colour
        layer.trueColor = ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
    lastCreatedLayer = layer.id;
    return true;
}

// Creates an empty definition and appends a reference to it. An existing name makes the call do
// nothing, so lastCreatedBlock keeps its earlier value.
void DWGOperate::addBlock(const QString& name)
{
    if (database->blocks.has(name))
        return;
    lastCreatedBlock = database->addBlock(name).id;
    auto ref = std::make_unique<BlockReference>();
    ref->blockName = name;
    database->append(std::move(ref));
}
