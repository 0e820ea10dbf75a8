/*
 * Reads an OSD drawing from text into a COsdDocument: a header, then sections whose bracketed
 * titles choose the parser for the lines below them. Entities and objects are numbered by a
 * running count in the document, and lines that add a font, content or placement apply to the
 * element counted last. AddMember ties entities to their dimensions as they arrive. Macros are
 * looked up while a record is parsed, so they must come before the records that use them.
 * FinishDrawing runs last because the frame search needs the complete set of lines.
 */
#include "platform/osd/OsdReader.h"

#include "platform/osd/Numbers.h"
#include "platform/system/Gbk.h"
#include "platform/system/InputFile.h"
#include "platform/system/Paths.h"
#include "platform/system/Prompt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace osd {

namespace {

constexpr int HeaderLineBytes = 254;
// A longer line arrives in several pieces, each handled as a line of its own. The same number caps
// the values taken from one dimension record.
constexpr int LineBytes = 255;

// Section names and keys, compared with the file's GBK bytes.
const QByteArray& gbk(const char* utf8)
{
    // Built once, on first use. The lookup below throws for a word that is not in this table, so a
    // new section name must be added here as well.
    static const std::map<std::string, QByteArray> words = [] {
        std::map<std::string, QByteArray> m;
        for (const char* w : {"[版本", "图纸类型", "总体信息", "内容", "页信息", "实体信息", "对象信息", "图纸来源",
                              "自定义信息", "宏定义信息"})
            m.emplace(w, sys::toGbk(QString::fromUtf8(w)));
        return m;
    }();
    return words.at(utf8);
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The "%s" field that starts at offset: leading blanks skipped, ending at the next blank.
QByteArray token(const QByteArray& line, int offset)
{
    // Callers pass the position set by %n, which stays -1 when the scan stopped early. That gives
    // an empty field here instead of a read outside the line.
    if (offset < 0 || offset > line.size())
        return {};
    qsizetype b = offset;
    while (b < line.size() && isBlank(line[b]))
        ++b;
    qsizetype e = b;
    while (e < line.size() && !isBlank(line[e]))
        ++e;
    return line.mid(b, e - b);
}

// Reads "%d," values from a list; stops at the first value missing. Returns the offset after the last
// value read (and its comma).
template <typename T, typename Read>
qsizetype readList(const QByteArray& list, int wanted, std::vector<T>& out, Read read)
{
    // With "3,5,9" and two values wanted, it stores 3 and 5 and returns 4, the offset of the 9. A
    // wanted count of 0 or less reads nothing.
    qsizetype pos = 0;
    while (int(out.size()) < wanted && pos < list.size()) {
        T value{};
        int used = 0;
        if (!read(list.constData() + pos, value, used))
            break;
        out.push_back(value);
        pos += used;
        if (pos < list.size() && list[pos] == ',')
            ++pos;
        else
            break;
    }
    return pos;
}

bool readInt(const char* s, int& v, int& used)
{
    used = 0;
    // %n is not counted in the result of sscanf, so one converted value gives 1.
    return std::sscanf(s, "%d%n", &v, &used) == 1;
}

bool readHex(const char* s, unsigned& v, int& used)
{
    used = 0;
    return std::sscanf(s, "%x%n", &v, &used) == 1;
}

bool readPoint(const char* s, OsdPoint& p, int& used)
{
    used = 0;
    // Both coordinates must be there; a lone x ends the list and is not stored.
    return std::sscanf(s, "%f,%f%n", &p.x, &p.y, &used) == 2;
}

QByteArray upperAscii(QByteArray s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

QByteArray withoutLineEnd(QByteArray s)
{
    while (s.endsWith('\n') || s.endsWith('\r'))
        s.chop(1);
    return s;
}

int hexDigit(char c)
{
    // The result is not limited to 0 to 15: G gives 16, and a character that is no letter or digit
    // gives its own code.
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    return static_cast<unsigned char>(c);
}

}  // namespace

COsdReader::COsdReader(COsdDocument& doc, ContainerExtractor extractor)
    : m_doc(doc), m_extractor(std::move(extractor))
{
}

bool COsdReader::LoadOsdFile(const QString& osdPath)
{
    sys::InputFileError refusal;
    const std::optional<QByteArray> bytes = sys::readInputFile(osdPath, MaxFileBytes, &refusal);
    // A file that cannot be read is refused before the document is touched.
    if (!bytes) {
        m_strError = refusal.text();
        return false;
    }
    return LoadOsdBytes(*bytes);
}

// The header and the version are checked before the document is emptied, so a refused file leaves
// the previous drawing in place.
bool COsdReader::LoadOsdBytes(const QByteArray& bytes)
{
    m_strError.clear();
    COsdLineSource file(bytes);
    float version = 0;
    if (!ReadOsdHeader(file, version))
        return false;
    if (version > VersionLimit) {
        m_strError = QString::fromUtf8(VersionTooHighText);
        sys::prompts().messageBox(m_strError, QString(), sys::MB_OK);
        return false;
    }
    m_doc.ResetContents();
    m_section = Section::None;
    // Must start at 0 for each file, since it may replace the declared dimension count below.
    m_nMaxDimensionUsed = 0;
    ReadOsdSections(file, version);
    // A dimension count that the file cannot hold (one byte at least per dimension) is taken from the
    // dimensions that its records use.
    if (m_doc.m_nDimensionCount > file.Size())
        m_doc.m_nDimensionCount = m_nMaxDimensionUsed;
    FinishDrawing();
    return true;
}

bool COsdReader::ReadOsdHeader(COsdLineSource& file, float& version)
{
    QByteArray line;
    if (!file.Next(line, HeaderLineBytes) || !line.contains("Copyright by OV Corporation")) {
        m_strError = QStringLiteral("不是OSD文件：缺少版权行。");
        return false;
    }
    if (!file.Next(line, HeaderLineBytes) || (line.size() < 2 && !file.Next(line, HeaderLineBytes))
        || !line.contains(gbk("[版本"))) {
        m_strError = QStringLiteral("不是OSD文件：缺少版本行。");
        return false;
    }
    // The number stands on the line after the version title. If it is missing or unreadable, the
    // version stays at the caller's 0.
    if (file.Next(line, HeaderLineBytes))
        std::sscanf(line.constData(), "%f", &version);
    return true;
}

void COsdReader::ReadOsdSections(COsdLineSource& file, float version)
{
    QByteArray line;
    while (file.Next(line, LineBytes)) {
        // Lines that start with a semicolon are remarks, and a line of fewer than two bytes holds
        // no record.
        if (line.startsWith(';') || line.size() < 2)
            continue;
        line.chop(1);
        if (line.startsWith('['))
            SelectSection(line, file);
        else
            ParseOsdRecord(line, version);
    }
}

void COsdReader::SelectSection(const QByteArray& line, COsdLineSource& file)
{
    static const std::pair<const char*, Section> names[] = {
        {"总体信息", Section::General}, {"内容", Section::Content},       {"页信息", Section::Pages},
        {"实体信息", Section::Entities}, {"对象信息", Section::Objects}, {"图纸来源", Section::Source},
        {"自定义信息", Section::Custom}, {"宏定义信息", Section::Macros},
    };
    // The title only has to contain the name, and the first match in the table wins. An unknown
    // title leaves the current section in force.
    const QByteArray rest = line.mid(1);
    for (const auto& [name, section] : names) {
        if (!rest.contains(gbk(name)))
            continue;
        m_section = section;
        // The general section is read by position, straight from the file, so it takes its lines
        // here and not through ParseOsdRecord.
        if (section == Section::General)
            ReadGeneral(file);
        return;
    }
}

void COsdReader::ReadGeneral(COsdLineSource& file)
{
    QByteArray line;
    if (!file.Next(line, LineBytes))
        return;
    // One line may stand before the drawing type; if the first line does not name it, the next is
    // taken.
    if (!line.contains(gbk("图纸类型")) && !file.Next(line, LineBytes))
        return;
    // The label is four GBK characters, 8 bytes, and one separator follows, so the value starts at
    // byte 9. The two lines after it use the same offset.
    const QByteArray value = upperAscii(withoutLineEnd(line.mid(9)));
    const QString old = m_doc.m_strDrawingType;
    // Only the general types OSD and XML are replaced by what the file says; a more exact type set
    // before loading stays. "OVG3X" gives the type OVG and m_nOvg3x 1.
    if (old == "OSD" || old == "XML") {
        m_doc.m_strDrawingType = QString::fromLatin1(value.left(3));
        if (m_doc.m_strDrawingType == "OVG")
            m_doc.m_nOvg3x = value.mid(3, 2) == "3X" ? 1 : 0;
        m_doc.m_nFileKind = KindFromDrawingType(m_doc.m_strDrawingType, m_doc.m_nFileKind);
    }
    if (file.Next(line, LineBytes) && line.size() > 9) {
        std::sscanf(line.constData() + 9, "%f", &m_doc.m_fSourceVersion);
        m_doc.m_nSourceVersion = toInt(m_doc.m_fSourceVersion);
    }
    int count = 0;
    if (file.Next(line, LineBytes) && line.size() > 9 && std::sscanf(line.constData() + 9, "%d", &count) == 1
        && count > 0) {
        // The declared count is kept as it is, but the room is bounded: 5000000 dimensions in a
        // file of 3000 bytes reserve 3001 elements, and LoadOsdBytes corrects the count
        // afterwards.
        m_doc.m_nDimensionCount = count;
        // Room for the dimensions that the file can hold, at most the accessors' limit.
        const size_t wanted = size_t(std::min<qsizetype>({count, COsdDocument::EntityLimit, file.Size()})) + 1;
        if (m_doc.m_dimensions.size() < wanted)
            m_doc.m_dimensions.resize(wanted);
    }
}

int COsdReader::KindFromDrawingType(const QString& type, int current)
{
    // The words are searched anywhere in the type, group by group from the top. A type that
    // matches none keeps the current kind.
    const QString t = type.toUpper();
    const auto any = [&t](std::initializer_list<const char*> words) {
        for (const char* w : words)
            if (t.contains(QLatin1String(w)))
                return true;
        return false;
    };
    if (any({"GXK", "OVT"}))
        return KindProcess;
    if (any({"OVG", "CHA", "DWG", "DXF", "IGS"}))
        return KindDrawing;
    if (any({"PRJ", "BOM"}))
        return KindList;
    if (any({"PIM"}))
        return KindProcessXml;
    return current;
}

void COsdReader::ParseOsdRecord(const QByteArray& line, float version)
{
    switch (m_section) {
    case Section::Content: ParseContent(line); break;
    case Section::Pages: ParsePage(line); break;
    case Section::Entities: ParseEntity(line, version); break;
    case Section::Objects: ParseObject(line); break;
    case Section::Custom:
        if (line.startsWith('L'))
            ParseLineStyle(line);
        break;
    case Section::Macros: ParseMacro(line); break;
    // Lines before the first known title and leftover lines of the general and source sections are
    // dropped here.
    default: break;
    }
}

void COsdReader::ParseContent(const QByteArray& line)
{
    COsdContentEntry e;
    // %n is reached only when the three numbers and their commas all matched. Otherwise used stays
    // -1 and the name is empty, but the entry is still added.
    int used = -1;
    std::sscanf(line.constData(), "%d,%d,%d,%n", &e.m_n1, &e.m_n2, &e.m_nPageCount, &used);
    e.m_strName = sys::fromGbk(token(line, used));
    m_doc.m_contents.push_back(e);
}

void COsdReader::ParsePage(const QByteArray& line)
{
    // Pages are stored in order of arrival; the number written in the record is read but not used.
    COsdPage& p = m_doc.GetPage(++m_doc.m_nPageCount);
    int number = 0, count = 0, used = -1;
    std::sscanf(line.constData() + 1, "%d,%f,%f,%f,%f#%d,%d,%d,%n", &number, &p.m_fMinX, &p.m_fMinY,
                &p.m_fMaxX, &p.m_fMaxY, &p.m_nStored1, &p.m_nStored2, &count, &used);
    // The extents are taken from the ordered corners, so this must come first. With several pages
    // the last one decides them.
    p.Normalise();
    m_doc.SetExtentsFromPage(p);
    // used counts from the second byte of the line, where the scan began, so 1 is added to get the
    // offset in the line.
    const QByteArray rest = used < 0 ? QByteArray() : token(line, used + 1);
    std::vector<int> views;
    const qsizetype left = readList(rest, count, views, readInt);
    // The view count is what the line holds, never more.
    p.m_nViewCount = int(views.size());
    // Slot 0 is a filler that makes the views 1-based, as HasView and FindTextAt expect.
    p.m_views.assign(1, 0);
    p.m_views.insert(p.m_views.end(), views.begin(), views.end());
    // The name begins after the '#' and one further byte.
    if (rest.mid(left).startsWith('#'))
        p.m_strName = sys::fromGbk(rest.mid(left + 2));
}

void COsdReader::ParseEntity(const QByteArray& line, float version)
{
    // Case matters: 'T' opens a text, while 'Z' and 't' give the font and the content of the text
    // opened last. Their order in the file therefore decides where they go.
    switch (line.at(0)) {
    case 'l': ParseLine(line); break;
    case 'c': ParseArc(line); break;
    case 'T': ParseText(line, version); break;
    case 'Z': ParseFontName(line); break;
    case 't': ParseTextContent(line); break;
    case 'B': ParseBoundary(line, false); break;
    case 'F': ParseBoundary(line, true); break;
    case 'D': ParseDimensionAttributes(line); break;
    default: break;
    }
}

void COsdReader::AddMember(int dimension, int kind, int number)
{
    // Dimension numbers of 0 and below mean "no dimension".
    if (dimension < 1)
        return;
    // This list is how HighlightedDimensionView gets from a dimension to its entities. The highest
    // number is noted as well, because LoadOsdBytes falls back on it when the declared count is
    // not believable.
    m_doc.GetDimension(dimension).m_members.push_back({kind, number});
    m_nMaxDimensionUsed = std::max(m_nMaxDimensionUsed, dimension);
}

void COsdReader::ParseLine(const QByteArray& line)
{
    // The running count is the line's number everywhere else; the number in the record is only
    // scanned past.
    const int n = ++m_doc.m_nLineCount;
    COsdLine& l = m_doc.GetLine(n);
    int record = 0;
    // %x needs an unsigned and %d a full int, so these two fields go through temporaries. They
    // start with the present values, so a record that ends early keeps the defaults.
    unsigned thin = unsigned(l.m_nThin);
    int pen = l.m_nPenWidth;
    std::sscanf(line.constData() + 1, "%d,%f,%f,%f,%f,%f#%x,%x,%c,%d,%x,%d,%d,%d", &record, &l.m_fX1, &l.m_fY1,
                &l.m_fX2, &l.m_fY2, &l.m_fFifth, &thin, &l.m_nStyle, &l.m_cLineType, &pen, &l.m_crColor,
                &l.m_nView, &l.m_nDimension, &l.m_nFrameMark);
    l.m_nThin = int(thin);
    l.m_nPenWidth = std::uint16_t(pen);
    // Called after the scan, since the dimension number comes from the record.
    AddMember(l.m_nDimension, KindLine, n);
}

void COsdReader::ParseArc(const QByteArray& line)
{
    // Same scheme as ParseLine, with seven numbers before the '#' in place of six.
    const int n = ++m_doc.m_nArcCount;
    COsdArc& a = m_doc.GetArc(n);
    int record = 0;
    unsigned thin = unsigned(a.m_nThin);
    int pen = a.m_nPenWidth;
    std::sscanf(line.constData() + 1, "%d,%f,%f,%f,%f,%f,%f#%x,%x,%c,%d,%x,%d,%d,%d", &record, &a.m_fCx,
                &a.m_fCy, &a.m_fRadius, &a.m_fStart, &a.m_fEnd, &a.m_fSixth, &thin, &a.m_nStyle, &a.m_cLineType,
                &pen, &a.m_crColor, &a.m_nView, &a.m_nDimension, &a.m_nTrailing);
    a.m_nThin = int(thin);
    a.m_nPenWidth = std::uint16_t(pen);
    AddMember(a.m_nDimension, KindArc, n);
}

void COsdReader::ParseText(const QByteArray& line, float version)
{
    const int n = ++m_doc.m_nTextCount;
    COsdText& t = m_doc.GetText(n);
    int record = 0;
    float dx = 0, dy = 0, height = 0, width = 0;
    // got tells how far the scan came, so the derived fields below are set only from values that
    // were present.
    const int got = std::sscanf(line.constData() + 1, "%d,%f,%f,%f,%f#%f,%f,%f,%f,%x,%x,%d,%d,%d,%d", &record,
                                &t.m_fX, &t.m_fY, &dx, &dy, &height, &width, &t.m_fSpacing, &t.m_fSecondFactor,
                                &t.m_nStyle, &t.m_crColor, &t.m_nView, &t.m_nDimension, &t.m_nTrailing1,
                                &t.m_nTrailing2);
    // The record gives the direction as a vector: dx = 0 and dy = 1 make 90 degrees.
    if (got >= 5)
        t.m_fAngle = float(std::atan2(dy, dx) * 180.0 / 3.14159265358979323846);
    // Rounded up to whole hundredths: 3.5 becomes 350 and 2.501 becomes 251. FindTextAt multiplies
    // by 0.01 to get the height back.
    if (got >= 6)
        t.m_nHeight100 = toInt(std::ceil(height * 100.0f));
    if (got >= 7)
        t.m_nWidth100 = toInt(std::ceil(width * 100.0f));
    t.m_fVersion = version;
    AddMember(t.m_nDimension, KindText, n);
}

void COsdReader::ParseFontName(const QByteArray& line)
{
    // Everything after the first comma is the name, so it may contain blanks.
    const qsizetype comma = line.indexOf(',');
    const QByteArray name = comma < 0 ? QByteArray() : line.mid(comma + 1);
    // The font name field holds 34 bytes: a longer name is cut, never splitting a character.
    m_doc.GetText(m_doc.m_nTextCount).m_strFont = sys::gbkLeft(sys::fromGbk(name), COsdText::FontNameMax);
}

void COsdReader::ParseTextContent(const QByteArray& line)
{
    COsdText& t = m_doc.GetText(m_doc.m_nTextCount);
    int number = 0, used = -1;
    std::sscanf(line.constData(), "t%d,%n", &number, &used);
    const QByteArray field = token(line, used);
    // Piece 0 starts the content afresh; pieces with other numbers append to it, which lets a long
    // text run over several lines.
    if (number == 0) {
        t.m_content.clear();
        // "[MDV]" and a key stand for the value of that macro. An unknown or empty key leaves the
        // content empty.
        if (used >= 0 && field.startsWith("[MDV]")) {
            const QByteArray key = field.mid(field.indexOf(']') + 1);
            if (const QByteArray* value = key.isEmpty() ? nullptr : m_doc.FindMacro(key))
                t.m_content = *value;
            return;
        }
    }
    // The search starts at 2, behind the 't' and the first digit of the piece number.
    const qsizetype comma = line.indexOf(',', 2);
    if (comma < 0)
        return;
    unsigned char byte = 0;
    // Runs one step past the end, so the last byte is stored without a closing comma. "t0,C4,E3"
    // appends the bytes C4 and E3, which make one GBK character.
    for (qsizetype i = comma + 1; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == ',') {
            if (byte)  // the content is a C string: a zero byte adds nothing
                t.m_content.append(char(byte));
            byte = 0;
            continue;
        }
        // The cast keeps the last two digits: 1C4 ends as C4.
        byte = static_cast<unsigned char>((byte << 4) + hexDigit(line[i]));
    }
}

void COsdReader::ParseBoundary(const QByteArray& line, bool fill)
{
    const int n = fill ? ++m_doc.m_nFillCount : ++m_doc.m_nBoundaryCount;
    // A fill is a boundary with a colour, so both are filled through the base reference. The cast
    // back to COsdFill below is valid only because the same flag chose GetFill.
    COsdBoundary& b = fill ? m_doc.GetFill(n) : m_doc.GetBoundary(n);
    int count = 0, used = -1;
    if (fill) {
        COsdFill& f = static_cast<COsdFill&>(b);
        std::sscanf(line.constData() + 1, "%d,%x,%d,%d,%d,%n", &count, &f.m_crFill, &f.m_nView, &f.m_nDimension,
                    &f.m_nExtra, &used);
    } else {
        std::sscanf(line.constData() + 1, "%d,%d,%d,%d,%n", &count, &b.m_nView, &b.m_nDimension, &b.m_nExtra,
                    &used);
    }
    const QByteArray rest = used < 0 ? QByteArray() : token(line, used + 1);
    // Cleared because readList appends and counts what is already in the list toward the wanted
    // number.
    b.m_points.clear();
    readList(rest, count, b.m_points, readPoint);
    // The count is that of the points actually read, so loops over it stay inside the list.
    b.m_nPointCount = int(b.m_points.size());
    AddMember(b.m_nDimension, fill ? KindFill : KindBoundary, n);
}

void COsdReader::ParseDimensionAttributes(const QByteArray& line)
{
    // The numbers start at byte 3, so a shorter line has nothing to scan.
    if (line.size() < 4)
        return;
    int first = 0, last = -1, used = -1;
    std::sscanf(line.constData() + 3, "%d,%d,%n", &first, &last, &used);
    if (first > last || used < 0)
        return;
    std::vector<unsigned> values;
    // Computed in long long because the range from first to last may not fit an int. The cap loses
    // nothing, as a line cannot hold that many values.
    const long long wanted = (long long)last - first + 1;
    // used counts from byte 3, hence the 3 added. When "1,3,2F,0,10" stands there, dimensions 1, 2
    // and 3 get the hexadecimal values 2F, 0 and 10.
    readList(token(line, used + 3), int(std::min<long long>(wanted, LineBytes)), values, readHex);
    for (size_t i = 0; i < values.size(); ++i) {
        // Cannot overflow: no more values are read than the range holds, so d never passes last.
        const int d = first + int(i);
        m_doc.GetDimension(d).m_nAttribute = values[i];
        m_nMaxDimensionUsed = std::max(m_nMaxDimensionUsed, d);
    }
}

CInsertObject& COsdReader::TakeObject()
{
    // The object is counted before its name is known to be usable. A placement line that follows
    // then still meets its own object and not the one before it.
    return m_doc.GetObject(++m_doc.m_nObjectCount);
}

bool COsdReader::ObjectName(const QByteArray& raw, QByteArray& name) const
{
    if (!raw.startsWith("[MDV]")) {
        name = raw;
        return !name.isEmpty();
    }
    // "[MDV]LOGO" looks up LOGO. False means an empty name, an empty key or an unknown macro, and
    // the caller then leaves the object without a file.
    const QByteArray key = raw.mid(raw.indexOf(']') + 1);
    const QByteArray* value = key.isEmpty() ? nullptr : m_doc.FindMacro(key);
    if (!value)
        return false;
    name = *value;
    return true;
}

QString COsdReader::CompanionPath(const QByteArray& name) const
{
    // Object files live in the companion folder; a name that could leave it names no file.
    return sys::path::resolveInside(m_doc.m_strTempOsdPath + ".files", sys::fromGbk(name));
}

void COsdReader::ParseObject(const QByteArray& line)
{
    switch (line.at(0)) {
    case 'A': {
        char c = 0;
        int number = 0;
        std::sscanf(line.constData(), "%c,%d", &c, &number);
        // "A,1," and a name is a container to be extracted. With another number, or none, the line
        // is read as a plain object file.
        if (number == 1)
            ParseContainer(line);
        else
            ParseObjectFile(line);
        break;
    }
    case 'O': ParseObjectFile(line); break;
    case 'P': ParsePlacement(line); break;
    default: break;
    }
}

void COsdReader::ParseContainer(const QByteArray& line)
{
    int used = -1;
    char c = 0;
    int number = 0;
    std::sscanf(line.constData(), "%c,%d,%n", &c, &number, &used);
    CInsertObject& o = TakeObject();
    // Set before the name is checked, so a placement line after this record is ignored even when
    // no file could be found.
    o.m_bArchive = true;
    QByteArray name;
    if (!ObjectName(token(line, used), name))
        return;
    const qsizetype dot = name.lastIndexOf('.');
    // "a.ser" is extracted to "a.tmp", and a name without a dot just gets ".tmp" added.
    const QByteArray extractedName = dot < 0 ? name + ".tmp" : name.left(dot + 1) + "tmp";
    const QString container = CompanionPath(name);
    const QString extracted = CompanionPath(extractedName);
    // An empty path means that the name did not resolve inside the companion folder. Both names
    // must pass before the extractor is called.
    if (container.isEmpty() || extracted.isEmpty())
        return;
    if (m_extractor)
        m_extractor(container, extracted);
    o.m_strFile = extracted;
}

void COsdReader::ParseObjectFile(const QByteArray& line)
{
    // The name is the rest of the line after the first comma, blanks included, unlike in
    // ParseContainer, where it ends at a blank.
    const qsizetype comma = line.indexOf(',');
    if (comma < 0)
        return;
    CInsertObject& o = TakeObject();
    QByteArray name;
    if (!ObjectName(line.mid(comma + 1), name))
        return;
    o.m_strFile = CompanionPath(name);
    // The last four bytes decide, in upper or lower case, and the object then takes no placement.
    if (upperAscii(name.right(4)) == ".SER")
        o.m_bArchive = true;
}

void COsdReader::ParsePlacement(const QByteArray& line)
{
    // Applies to the object counted last, so it must follow the record that names the file.
    CInsertObject& o = m_doc.GetObject(m_doc.m_nObjectCount);
    if (o.m_bArchive)
        return;
    char c = 0;
    const int got = std::sscanf(line.constData(), "%c,%d,%f,%f,%f,%f,%f,%f,%d,%d,%d,%d,%d", &c, &o.m_nView, &o.m_fX,
                                &o.m_fY, &o.m_fWidth, &o.m_fHeight, &o.m_fFifth, &o.m_fDimScale, &o.m_nMargins[0],
                                &o.m_nMargins[1], &o.m_nMargins[2], &o.m_nMargins[3], &o.m_nLevel);
    // The level is the last of 13 fields; with fewer converted it was not given, and -1 says so.
    if (got < 13)
        o.m_nLevel = -1;
}

void COsdReader::ParseLineStyle(const QByteArray& line)
{
    COsdLineStyle s;
    int used = -1;
    std::sscanf(line.constData() + 1, "%d,%d,%n", &s.m_nStyle, &s.m_nCount, &used);
    // A style is taken whole or not at all: a number below 101, a count that is odd or outside 2
    // to 14, or a scan cut short drops the record.
    if (s.m_nStyle < 101 || s.m_nCount < 2 || s.m_nCount > 14 || s.m_nCount % 2 != 0 || used < 0)
        return;
    std::vector<int> values;
    readList(token(line, used + 1), s.m_nCount, values, readInt);
    if (int(values.size()) < s.m_nCount)
        return;
    // "L101,4,8,2,1,2" gives style 101 with the dashes 8, 2, 1 and 2. A single value of 0 or less
    // drops the style, as it is stored only after the loop.
    for (int v : values) {
        if (v <= 0)
            return;
        s.m_dashes.push_back(float(v));
    }
    m_doc.m_lineStyles.push_back(s);
}

void COsdReader::ParseMacro(const QByteArray& line)
{
    // Split at the first '=', so the value may contain more of them. Key and value stay GBK bytes,
    // to be compared with the bytes of the records.
    const qsizetype eq = line.indexOf('=');
    if (eq >= 0)
        m_doc.m_macros.push_back({line.left(eq), line.mid(eq + 1)});
}

void COsdReader::FinishDrawing()
{
    const QString type = m_doc.m_strDrawingType;
    if (type == "CHA" || type == "DWG" || type == "IGS") {
        FloatRect outer, inner;
        if (!FindDrawingFrame(outer, inner)) {
            // Without two nested rectangles the page keeps the size from its record, and only the
            // reference corner is set, from the marks in the line records.
            FindReferenceCorner();
            return;
        }
        // The outer frame replaces the limits of the last page. The extents must be set again
        // afterwards, since ParsePage took them from the old limits.
        COsdPage& p = m_doc.GetPage(m_doc.m_nPageCount);
        p.m_fMinX = outer.left;
        p.m_fMinY = outer.bottom;
        p.m_fMaxX = outer.right;
        p.m_fMaxY = outer.top;
        m_doc.SetExtentsFromPage(p);
        // The lower right corner of the inner frame, the same corner that FindReferenceCorner
        // looks for.
        m_doc.m_fRefX = inner.right;
        m_doc.m_fRefY = inner.bottom;
    } else if (type == "OVG") {
        // For this type the frame is not searched: the marks in the records are used, or else the
        // page corner.
        FindReferenceCorner();
    }
}

}  // namespace osd
