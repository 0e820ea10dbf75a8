#pragma once
// Entities of the drawing database. Names of layers, line types, text styles and blocks are kept as
// names (as DXF stores them), so copying an entity into another database needs no id translation.
// Angles are radians in memory; the DXF code converts degrees at the file boundary.
#include "platform/drawkit/Geometry.h"

#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace drawkit {

class Database;
using ObjectId = std::uint64_t;  // the object's handle; 0 is the null id

// One group of extended entity data: a registered application and its (code, value) items.
struct XDataItem {
    int code = 1000;
    QString value;
};
struct XData {
    QString app;
    std::vector<XDataItem> items;
};

enum class EntityKind { Line, Circle, Arc, Polyline, Text, MText, BlockReference, Attribute, AttributeDefinition,
                        Dimension, Unknown };

// Colour index 256 is "by layer", 0 "by block"; line weight -1 is "by layer", -2 "by block", -3 default.
class Entity {
public:
    virtual ~Entity() = default;
    virtual EntityKind kind() const = 0;
    virtual QString dxfName() const = 0;
    virtual std::unique_ptr<Entity> clone() const = 0;
    // Adds what the entity covers, placed by `at`, to `box`; depth guards nested block references.
    virtual void addExtents(const Database& db, const Placement& at, Box3& box, int depth) const = 0;

    const XData* xdata(const QString& app) const;

    ObjectId id = 0;
    ObjectId owner = 0;
    QString layer = QStringLiteral("0");
    QString linetype = QStringLiteral("BYLAYER");
    int colorIndex = 256;
    std::optional<std::uint32_t> trueColor;  // 0xRRGGBB
    int lineWeight = -1;
    ObjectId plotStyleId = 0;  // the file's handle of its plot style name (group 390); 0 "by layer"
    double linetypeScale = 1.0;
    Point3 extrusion{0, 0, 1};  // the normal its object coordinates stand on (mirroring turns it to -z)
    bool visible = true;
    bool erased = false;
    std::vector<XData> xdata_;
};

// Where an entity's own coordinates lie in the world's plan (its extrusion's object coordinate system by the
// arbitrary axis rule, at its elevation): the identity for entities whose points are world points (lines,
// ellipses, splines and the like) and for the upward normal.
Placement objectPlacement(const Entity& e);

template <class Derived, EntityKind K>
class EntityOf : public Entity {
public:
    static constexpr EntityKind Kind = K;
    EntityKind kind() const override { return K; }
    std::unique_ptr<Entity> clone() const override
    {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

class Line : public EntityOf<Line, EntityKind::Line> {
public:
    QString dxfName() const override { return QStringLiteral("LINE"); }
    void addExtents(const Database&, const Placement& at, Box3& box, int) const override;
    Point3 start, end;
};

class Circle : public EntityOf<Circle, EntityKind::Circle> {
public:
    QString dxfName() const override { return QStringLiteral("CIRCLE"); }
    void addExtents(const Database&, const Placement& at, Box3& box, int) const override;
    Point3 centre;
    double radius = 0;
};

class Arc : public EntityOf<Arc, EntityKind::Arc> {
public:
    QString dxfName() const override { return QStringLiteral("ARC"); }
    void addExtents(const Database&, const Placement& at, Box3& box, int) const override;
    Point3 centre;
    double radius = 0;
    double startAngle = 0, endAngle = 0;  // radians, counter-clockwise
};

// Light-weight polyline: 2D vertices with bulges, at one elevation.
class Polyline : public EntityOf<Polyline, EntityKind::Polyline> {
public:
    struct Vertex {
        double x = 0, y = 0, bulge = 0, startWidth = 0, endWidth = 0;
    };
    QString dxfName() const override { return QStringLiteral("LWPOLYLINE"); }
    void addExtents(const Database&, const Placement& at, Box3& box, int) const override;
    std::vector<Vertex> vertices;
    bool closed = false;
    double constantWidth = 0, elevation = 0;
};

// What single-line texts, attributes and attribute definitions share.
struct TextData {
    QString text;
    QString style = QStringLiteral("Standard");
    Point3 position;        // first alignment point
    Point3 alignment;       // second alignment point, used unless both modes are 0
    double height = 2.5;
    double rotation = 0;    // radians
    double widthFactor = 1;
    double oblique = 0;     // radians
    int horizontalMode = 0; // 0 left, 1 centre, 2 right, 3 aligned, 4 middle, 5 fit
    int verticalMode = 0;   // 0 baseline, 1 bottom, 2 middle, 3 top
    void addExtents(const Placement& at, Box3& box) const;
};

class Text : public EntityOf<Text, EntityKind::Text> {
public:
    QString dxfName() const override { return QStringLiteral("TEXT"); }
    void addExtents(const Database&, const Placement& at, Box3& box, int) const override;
    TextData data;
};

// ATTRIB: owned by its block reference, not by a block.
class Attribute : public EntityOf<Attribute, EntityKind::Attribute> {
public:
    QString dxfName() const override { return QStringLiteral("ATTRIB"); }
    void addExtents(const Database&, const Placement& at, Box3& box, int) const override;
    TextData data;
    QString tag;
    int flags = 0;  // 1 invisible, 2 constant, 4 verify, 8 preset
    int fieldLength = 0;
};

class AttributeDefinition : public EntityOf<AttributeDefinition, EntityKind::AttributeDefinition> {
public:
    QString dxfName() const override { return QStringLiteral("ATTDEF"); }
    void addExtents(const Database&, const Placement&, Box3&, int) const override {}
    bool isConstant() const { return flags & 2; }
    TextData data;  // data.text is the default value
    QString tag, prompt;
    int flags = 0;
    int fieldLength = 0;
};

class MText : public EntityOf<MText, EntityKind::MText> {
public:
    QString dxfName() const override { return QStringLiteral("MTEXT"); }
    void addExtents(const Database&, const Placement& at, Box3& box, int) const override;
    QString contents;
    QString style = QStringLiteral("Standard");
    Point3 location;
    double height = 2.5, width = 0, rotation = 0, lineSpacing = 1;
    int attachment = 1;  // 1 top left ... 9 bottom right
};

class BlockReference : public EntityOf<BlockReference, EntityKind::BlockReference> {
public:
    QString dxfName() const override { return QStringLiteral("INSERT"); }
    void addExtents(const Database& db, const Placement& at, Box3& box, int depth) const override;
    Placement placement() const { return Placement::of(position, sx, sy, sz, rotation); }
    QString blockName;
    Point3 position;
    double sx = 1, sy = 1, sz = 1, rotation = 0;
    std::vector<Attribute> attributes;
    ObjectId seqEndId = 0;  // the SEQEND that closes the attributes in a file
};

// A dimension keeps its graphics in an anonymous block; the points and values are kept by group code
// (10..16 points, 40..53 values) so every dimension kind is written back as read.
class Dimension : public EntityOf<Dimension, EntityKind::Dimension> {
public:
    QString dxfName() const override { return QStringLiteral("DIMENSION"); }
    void addExtents(const Database& db, const Placement& at, Box3& box, int depth) const override;
    int type() const { return flags & 0x0F; }
    QString blockName, dimStyle = QStringLiteral("Standard"), text;
    int flags = 0, attachment = 5;
    std::map<int, Point3> points;
    std::map<int, double> values;
};

// An entity the kit does not model: its group codes are kept and written back unchanged, its handle and
// owner aside. Sub-records (a POLYLINE's vertices and SEQEND) follow the main record.
class UnknownEntity : public EntityOf<UnknownEntity, EntityKind::Unknown> {
public:
    struct Pair {
        int code;
        QString value;
    };
    using Record = std::vector<Pair>;
    QString dxfName() const override { return name; }
    void addExtents(const Database&, const Placement& at, Box3& box, int) const override;
    QString name;
    std::vector<Record> records;
};

template <class T>
T* entity_cast(Entity* e) { return e && e->kind() == T::Kind ? static_cast<T*>(e) : nullptr; }
template <class T>
const T* entity_cast(const Entity* e) { return e && e->kind() == T::Kind ? static_cast<const T*>(e) : nullptr; }

}  // namespace drawkit
