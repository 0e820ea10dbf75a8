/*
 * Reads a plot style table from bytes and answers lookups of its styles and line weights. The
 * bytes pass along one chain: the header line suggests the kind, the zlib stream is located and
 * inflated, the text is decoded and parsed into a tree, and the tree is checked field by field
 * into a table. A step that finds damage throws, so the caller gets a whole table or none. Line
 * weights are read before styles, because a style's weight index is checked against their count.
 * Lookups return pointers into the table's own vector, which hold only while it is unchanged.
 */
#include "platform/drawkit/PlotStyleTable.h"

#include "platform/drawkit/Errors.h"
#include "platform/drawkit/HostServices.h"
#include "platform/system/Gbk.h"
#include "platform/system/InputFile.h"

#include <QStringDecoder>
#include <QtEndian>
#include <cmath>
#include <zlib.h>

namespace drawkit {
namespace {

// Counts open lists with the root among them: the root, plot_style and one numbered style make
// three, so a list inside a style is refused.
constexpr int kMaxDepth = 3;           // table { style { field } }

// Being noreturn, it can end a function such as locateStream that would otherwise owe a value.
[[noreturn]] void damaged(const QString& reason)
{
    throw Error(ErrorCode::InvalidInput, QStringLiteral("plot style table: ") + reason);
}

// Gives the kind by the header alone, which interpret uses only as a default. Files that are no
// plot style table get NotADrawing here, before anything is inflated.
PlotStyleTable::Kind kindOf(const QByteArray& bytes)
{
    const QByteArray line = bytes.left(bytes.indexOf("\r\n"));
    if (!line.startsWith("PIAFILEVERSION_"))
        throw Error(ErrorCode::NotADrawing, QStringLiteral("not a plot style table"));
    if (line.contains(",CTBVER"))
        return PlotStyleTable::Kind::ColourDependent;
    if (line.contains(",STBVER"))
        return PlotStyleTable::Kind::Named;
    throw Error(ErrorCode::NotADrawing, QStringLiteral("a plot file of another kind, not a plot style table: ")
                                            + QString::fromLatin1(line.left(60)));
}

// Where the compressed text lies. After the header line and "pmzlibcodec" come three little-endian fields:
// checksum, text length and stream length, 4 bytes each as the original writes them, or 8 bytes each where a
// writer packed them as native longs (Debian's python3-ezdxf). The form whose stream length fits the file and
// points at a zlib header is taken.
struct Stream {
    qsizetype start = 0, length = 0;
};

quint64 littleEndian(const QByteArray& bytes, qsizetype at, int width)
{
    quint64 v = 0;
    // Starts at the highest byte and shifts down to the lowest: 10 02 00 00 gives 0x210, which is
    // 528. The quint8 cast keeps a byte above 0x7F from being sign-extended over the rest.
    for (int i = width - 1; i >= 0; --i)
        v = v << 8 | quint8(bytes[at + i]);
    return v;
}

bool zlibHeaderAt(const QByteArray& bytes, qsizetype at)
{
    if (at + 2 > bytes.size())
        return false;
    const unsigned cmf = quint8(bytes[at]), flg = quint8(bytes[at + 1]);
    // The low four bits name the method, and the two bytes read as one big-endian number must
    // divide by 31: 78 9C passes, as 0x789C is 30876, or 31 times 996.
    return (cmf & 0x0F) == Z_DEFLATED && (cmf << 8 | flg) % 31 == 0;
}

Stream locateStream(const QByteArray& bytes)
{
    const qsizetype codec = bytes.indexOf("\r\n") + 2;
    // A missing line break makes indexOf answer -1 and codec 1, which the first test catches.
    if (codec < 2 || bytes.mid(codec, 11) != "pmzlibcodec")
        damaged(QStringLiteral("no compressed text after the header"));
    const qsizetype fields = codec + 11;
    for (const int width : {4, 8}) {
        const qsizetype start = fields + 3 * width;
        // The length field ends where the stream starts, so this bound also keeps littleEndian
        // inside the bytes. If the narrow form does not fit, the wide one cannot either.
        if (start > bytes.size())
            break;
        const quint64 length = littleEndian(bytes, fields + 2 * width, width);
        // With 8-byte fields, the 4-byte try puts the stream start in the upper half of the text
        // length. For a small table those bytes are zero and no zlib header, so the loop goes on
        // to width 8.
        if (length > 0 && length <= quint64(bytes.size() - start) && zlibHeaderAt(bytes, start))
            return {start, qsizetype(length)};
    }
    damaged(QStringLiteral("the header's stream length does not fit the file"));
}

// The text form, inflated up to the limit.
QByteArray inflateText(const QByteArray& bytes)
{
    const Stream stream = locateStream(bytes);
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        damaged(QStringLiteral("zlib cannot start"));
    // One byte more than the limit, so that a text of exactly the limit still fits while a longer
    // one shows itself by filling the extra byte.
    QByteArray text(kMaxPlotStyleText + 1, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData() + stream.start));
    z.avail_in = uInt(stream.length);
    z.next_out = reinterpret_cast<Bytef*>(text.data());
    z.avail_out = uInt(text.size());
    // Z_FINISH asks for the whole stream in one call, so anything but Z_STREAM_END means it did
    // not end properly. The count is taken and zlib's state released before the checks below can
    // throw.
    const int result = inflate(&z, Z_FINISH);
    const qsizetype size = qsizetype(z.total_out);
    inflateEnd(&z);
    // Tested before the result, because a text that overfills the buffer also fails to reach the
    // stream's end and would be reported as cut short.
    if (size > kMaxPlotStyleText)
        damaged(QStringLiteral("the text inflates past %1 bytes").arg(kMaxPlotStyleText));
    if (result != Z_STREAM_END)
        damaged(result == Z_DATA_ERROR ? QStringLiteral("the compressed text is damaged")
                                       : QStringLiteral("the compressed text is cut short"));
    text.truncate(size);
    while (text.endsWith('\0'))
        text.chop(1);
    return text;
}

QString decodeText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    // The error state is asked only after the conversion to QString above has run, since that is
    // what sets it.
    return utf8.hasError() ? sys::fromGbk(bytes) : text;  // tables saved in the local code page
}

// One element of the text form: "key=value" or "key{" ... "}".
struct Node {
    // A list has children and an empty value; a plain field has a value and no children. The line
    // number counts from 1 and serves the error messages.
    QString key, value;
    std::vector<Node> children;
    int line = 0;
    bool list = false;

    // The first of several equal keys wins. The pointer leads into children and holds only while
    // that vector is unchanged.
    const Node* child(const QString& name) const
    {
        for (const Node& n : children)
            if (n.key == name)
                return &n;
        return nullptr;
    }
};

// Builds the tree in one pass. open is the path from the root to the list being filled: 'name{'
// adds to it, '}' takes from it, and the root itself must never be closed.
Node parseTree(const QString& text)
{
    Node root;
    root.list = true;
    std::vector<Node*> open{&root};
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        if (line == QLatin1String("}")) {
            if (open.size() == 1)
                damaged(QStringLiteral("line %1: '}' closes nothing").arg(i + 1));
            open.pop_back();
            continue;
        }
        Node node;
        node.line = i + 1;
        if (line.endsWith(QLatin1Char('{'))) {
            node.key = line.chopped(1).trimmed();
            node.list = true;
        } else if (const qsizetype eq = line.indexOf(QLatin1Char('=')); eq > 0) {
            // Only the first '=' splits the line, so description="a=b gives the value a=b. An
            // opening quote is dropped, as the text form writes strings with no closing one.
            node.key = line.left(eq).trimmed();
            node.value = line.mid(eq + 1);
            if (node.value.startsWith(QLatin1Char('"')))
                node.value.remove(0, 1);
        } else {
            damaged(QStringLiteral("line %1 is neither 'name=value' nor 'name{'").arg(i + 1));
        }
        // Growing this vector may move its nodes, but no pointer in open leads to them: an earlier
        // sibling list was closed, and so popped, before this line could be reached.
        std::vector<Node>& siblings = open.back()->children;
        siblings.push_back(std::move(node));
        // node has been moved from, so the flag is read from the stored copy.
        if (siblings.back().list) {
            if (int(open.size()) >= kMaxDepth)
                damaged(QStringLiteral("line %1: lists nested too deep").arg(i + 1));
            open.push_back(&siblings.back());
        }
    }
    if (open.size() != 1)
        damaged(QStringLiteral("a list is not closed"));
    return root;
}

// Field readers: a missing field keeps its default, a bad one refuses the table.
class Fields {
public:
    // Keeps a reference, so the node must outlive this reader.
    explicit Fields(const Node& list) : m_list(list) {}

    void text(const char* name, QString& out) const
    {
        if (const Node* n = value(name))
            out = n->value;
    }
    // Parses in 64 bits so that a range up to UINT32_MAX can be tested. The cast then keeps the
    // low 32 bits: 4294967295 becomes -1, which readColour relies on.
    void integer(const char* name, int& out, qint64 low, qint64 high) const
    {
        if (const Node* n = value(name)) {
            bool ok = false;
            const qint64 v = n->value.trimmed().toLongLong(&ok);
            if (!ok || v < low || v > high)
                damaged(QStringLiteral("line %1: %2 must be a whole number from %3 to %4")
                            .arg(n->line).arg(QLatin1String(name)).arg(low).arg(high));
            out = int(v);
        }
    }
    void number(const char* name, double& out, double low, double high) const
    {
        if (const Node* n = value(name))
            number(*n, out, low, high);
    }
    // A field already found (the line weights, read in one pass over their list).
    static void number(const Node& n, double& out, double low, double high)
    {
        checkedValue(&n);
        bool ok = false;
        const double v = n.value.trimmed().toDouble(&ok);
        // The finite test is needed because "nan" parses as a number and would pass both range
        // comparisons.
        if (!ok || !std::isfinite(v) || v < low || v > high)
            damaged(QStringLiteral("line %1: %2 must be a number from %3 to %4").arg(n.line).arg(n.key).arg(low).arg(high));
        out = v;
    }
    void flag(const char* name, bool& out) const
    {
        if (const Node* n = value(name)) {
            const QString v = n->value.trimmed().toUpper();
            if (v != QLatin1String("TRUE") && v != QLatin1String("FALSE"))
                damaged(QStringLiteral("line %1: %2 must be TRUE or FALSE").arg(n->line).arg(QLatin1String(name)));
            out = v == QLatin1String("TRUE");
        }
    }

private:
    const Node* value(const char* name) const { return checkedValue(m_list.child(QLatin1String(name))); }
    // Passes null through, so a missing field stays distinct from a list standing where a value
    // belongs.
    static const Node* checkedValue(const Node* n)
    {
        if (n && n->list)
            damaged(QStringLiteral("line %1: %2 must be a value, not a list").arg(n->line).arg(n->key));
        return n;
    }
    const Node& m_list;
};

// A colour field: the type in the high byte (0xC2 RGB, 0xC3 index colour) over 0xRRGGBB; -1 (all ones) or
// 0xC3FFFFFF is "use object colour".
void readColour(const Fields& f, PlotStyle& style)
{
    int colour = -1, mode = 0;
    f.integer("color", colour, INT32_MIN, UINT32_MAX);
    // mode_color defaults to color, so a table without it takes its RGB from color itself. Whether
    // the object's colour is used depends on color alone: -1 and -1006632961, which is 0xC3FFFFFF,
    // both say so.
    mode = colour;
    f.integer("mode_color", mode, INT32_MIN, UINT32_MAX);
    const std::uint32_t value = std::uint32_t(colour);
    style.objectColour = value == 0xFFFFFFFFu || value == 0xC3FFFFFFu;
    style.rgb = style.objectColour ? 0 : std::uint32_t(mode) & 0xFFFFFF;
}

// Starts from the defaults of PlotStyle and overwrites the fields present. lineWeights is the
// number of entries in the weight table: with 27 of them, a weight index from 0 to 26 is accepted.
PlotStyle readStyle(const Node& node, int lineWeights)
{
    if (!node.list)
        damaged(QStringLiteral("line %1: a plot style must be a list").arg(node.line));
    const Fields f(node);
    PlotStyle s;
    f.text("name", s.name);
    f.text("localized_name", s.localizedName);
    f.text("description", s.description);
    readColour(f, s);
    f.integer("color_policy", s.colourPolicy, 0, 7);
    f.integer("physical_pen_number", s.physicalPen, 0, 32);
    f.integer("virtual_pen_number", s.virtualPen, 0, 255);
    f.integer("screen", s.screen, 0, 100);
    f.number("linepattern_size", s.linePatternSize, 0, 1e6);
    f.integer("linetype", s.lineType, 0, PlotStyle::kObjectLineType);
    f.flag("adaptive_linetype", s.adaptiveLineType);
    f.integer("lineweight", s.lineWeight, 0, lineWeights - 1);
    f.integer("end_style", s.endStyle, 0, PlotStyle::kObjectEndStyle);
    f.integer("join_style", s.joinStyle, 0, PlotStyle::kObjectJoinStyle);
    f.integer("fill_style", s.fillStyle, 64, PlotStyle::kObjectFillStyle);
    return s;
}

std::vector<double> readLineWeights(const Node& root)
{
    const Node* table = root.child(QStringLiteral("custom_lineweight_table"));
    if (!table || !table->list || table->children.empty())
        damaged(QStringLiteral("no line weight table"));
    // -1 marks a place not yet filled, which no accepted weight can be.
    std::vector<double> weights(table->children.size(), -1);
    // Each entry is read where it stands: its number is its place, so no entry is looked up by name.
    for (const Node& n : table->children) {
        int index = -1;
        bool ok = false;
        index = n.key.toInt(&ok);
        // With n entries, each numbered within 0 to n - 1 and none twice, every place is filled at
        // the end. Keys 0, 1, 1 fail at the third, which finds place 1 taken.
        if (!ok || index < 0 || index >= int(weights.size()) || weights[size_t(index)] >= 0)
            damaged(QStringLiteral("line %1: line weights must be numbered 0 to %2 once each").arg(n.line).arg(weights.size() - 1));
        Fields::number(n, weights[size_t(index)], 0, 100);
    }
    return weights;
}

PlotStyleTable interpret(const Node& root, PlotStyleTable::Kind kind)
{
    PlotStyleTable t;
    t.kind = kind;
    const Fields f(root);
    f.text("description", t.description);
    f.number("scale_factor", t.scaleFactor, 1e-6, 1e6);
    f.flag("apply_factor", t.applyFactor);
    f.integer("custom_lineweight_display_units", t.lineWeightDisplayUnits, 0, 1);
    // The text says which kind the table is; its header only where the text is silent (python3-ezdxf writes
    // CTBVER1 into the header of named tables too).
    bool aciTable = kind == PlotStyleTable::Kind::ColourDependent;
    // The header's kind is the starting value, which flag leaves alone when the field is missing.
    f.flag("aci_table_available", aciTable);
    kind = aciTable ? PlotStyleTable::Kind::ColourDependent : PlotStyleTable::Kind::Named;
    t.kind = kind;
    t.lineWeights = readLineWeights(root);
    const Node* styles = root.child(QStringLiteral("plot_style"));
    if (!styles || !styles->list)
        damaged(QStringLiteral("no plot styles"));
    for (const Node& n : styles->children) {
        bool ok = false;
        // The key must equal the number of styles read so far, so position and number agree. The
        // test of ok matters for the first entry, as a key that is no number also converts to 0.
        if (n.key.toInt(&ok) != int(t.styles.size()) || !ok)
            damaged(QStringLiteral("line %1: plot styles must be numbered from 0 in order").arg(n.line));
        t.styles.push_back(readStyle(n, int(t.lineWeights.size())));
    }
    // forColour finds a style by position, so each index colour from 1 to 255 needs its own entry.
    if (kind == PlotStyleTable::Kind::ColourDependent && t.styles.size() != size_t(PlotStyleTable::kColours))
        damaged(QStringLiteral("a colour-dependent table holds %1 plot styles, not 255").arg(t.styles.size()));
    if (kind == PlotStyleTable::Kind::Named && t.styles.empty())
        damaged(QStringLiteral("a named table holds no plot style"));
    return t;
}

}  // namespace

const PlotStyle* PlotStyleTable::forColour(int aci) const
{
    // Index colour 1 lies at place 0 and 255 at place 254. The bound is the vector's real size, so
    // a table filled by other means with fewer styles is not read past its end.
    if (kind != Kind::ColourDependent || aci < 1 || aci > int(styles.size()))
        return nullptr;
    return &styles[size_t(aci - 1)];
}

const PlotStyle* PlotStyleTable::byName(const QString& name) const
{
    if (kind != Kind::Named)
        return nullptr;
    // Where two names differ only in case, the first in file order is found.
    for (const PlotStyle& s : styles)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

double PlotStyleTable::lineWeightMm(const PlotStyle& style) const
{
    // Index 0 stands for the object's own weight, so entry 0 of the list is not read here. An
    // index past the end gives 0 as well.
    return style.lineWeight > 0 && size_t(style.lineWeight) < lineWeights.size() ? lineWeights[size_t(style.lineWeight)]
                                                                                  : 0;
}

PlotStyleTable readPlotStyleTable(const QByteArray& bytes)
{
    // The kind is read first, so a foreign file is refused as such and not as a damaged table.
    const PlotStyleTable::Kind kind = kindOf(bytes);
    return interpret(parseTree(decodeText(inflateText(bytes))), kind);
}

// Only a failed read becomes CantOpenFile; errors from the table's contents pass through with
// their own codes.
PlotStyleTable readPlotStyleTableFile(const QString& path)
{
    // A table is small: a file larger than its text could inflate to is refused unread.
    sys::InputFileError refusal;
    const std::optional<QByteArray> bytes = sys::readInputFile(path, kMaxPlotStyleText, &refusal);
    if (!bytes)
        throw Error(ErrorCode::CantOpenFile, refusal.text());
    return readPlotStyleTable(*bytes);
}

PlotStyleTable loadPlotStyleTable(const QString& name, const Database* db)
{
    // Stands in when no host services are set. It is declared out here because host may refer to
    // it until the search is done.
    HostServices fallback;
    HostServices& host = services() ? *services() : fallback;
    const QString path = host.findFile(name, db, FindHint::Default);
    if (path.isEmpty())
        throw Error(ErrorCode::CantOpenFile, name);
    return readPlotStyleTableFile(path);
}

}  // namespace drawkit
