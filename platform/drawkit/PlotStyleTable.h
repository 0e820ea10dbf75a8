#pragma once
// Plot style tables: how a drawing prints. A colour-dependent table (.ctb) gives each index colour 1-255 a
// style, a named table (.stb) gives styles by name ("Normal" first). The file is a text header line,
// "pmzlibcodec", three 32-bit fields and a zlib stream of the table's text form.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace drawkit {

class Database;

struct PlotStyle {
    static constexpr int kObjectLineType = 31, kObjectLineWeight = 0, kObjectEndStyle = 4, kObjectJoinStyle = 5,
                         kObjectFillStyle = 73;
    enum ColourPolicy { Dithering = 1, Grayscale = 2, NamedColour = 4 };

    QString name, localizedName, description;
    bool objectColour = true;  // "use object colour"
    std::uint32_t rgb = 0;     // 0xRRGGBB unless objectColour
    int colourPolicy = Dithering;
    int physicalPen = 0, virtualPen = 0;
    int screen = 100;  // per cent of ink: 100 full, 0 white
    double linePatternSize = 0.5;
    int lineType = kObjectLineType;  // 0..30, or 31 "use object line type"
    bool adaptiveLineType = true;
    int lineWeight = kObjectLineWeight;  // index into the table's line weights; 0 "use object line weight"
    int endStyle = kObjectEndStyle;      // 0 butt, 1 square, 2 round, 3 diamond, 4 object
    int joinStyle = kObjectJoinStyle;    // 0 miter, 1 bevel, 2 round, 3 diamond, 5 object
    int fillStyle = kObjectFillStyle;    // 64..72, 73 object
};

class PlotStyleTable {
public:
    enum class Kind { ColourDependent, Named };
    static constexpr int kColours = 255;

    Kind kind = Kind::ColourDependent;
    QString description;
    double scaleFactor = 1;
    bool applyFactor = false;
    int lineWeightDisplayUnits = 0;
    std::vector<double> lineWeights;  // millimetres, by index
    std::vector<PlotStyle> styles;    // .ctb: index colour 1 first; .stb: in file order

    // The style of an index colour (1-255) of a colour-dependent table; nullptr otherwise.
    const PlotStyle* forColour(int aci) const;
    // The style of a name in a named table (case ignored); nullptr when there is none.
    const PlotStyle* byName(const QString& name) const;
    // The style's line weight in millimetres; 0 for "use object line weight".
    double lineWeightMm(const PlotStyle& style) const;
};

// Reads a table; throws Error (NotADrawing for a file of another kind, InvalidInput for a damaged table) with
// the reason, so that no partial table is ever applied.
PlotStyleTable readPlotStyleTable(const QByteArray& bytes);
// Reads the file; throws Error (CantOpenFile) when it cannot be read.
PlotStyleTable readPlotStyleTableFile(const QString& path);

// The table a drawing prints with: a path, or a bare name found by the host services (the plot style folder,
// the drawing's folder). Not found: Error (CantOpenFile) with the name; the file as readPlotStyleTableFile.
PlotStyleTable loadPlotStyleTable(const QString& name, const Database* db);

// The largest text form a table may inflate to (real tables are some 40 KB).
constexpr qsizetype kMaxPlotStyleText = 4 * 1024 * 1024;

}  // namespace drawkit
