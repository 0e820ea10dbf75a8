// Reading DEF bodies and GXK tables into a definition document.
#include "basnell/CappStr.h"
#include "ordrane/ResultCodes.h"
#include "ordrane/DefLineText.h"
#include "ordrane/OvFileDef.h"
#include "platform/system/Gbk.h"

#include <algorithm>
#include <limits>

using namespace ordrane::codes;

using namespace ordrane::deftext;

namespace {

constexpr int kHeaderLineBytes = 254;
constexpr int kBodyLineBytes = 3999;
constexpr int kSummaryBytes = 20;
constexpr int kDefaultLength = 2000;
constexpr unsigned char kNoBlock = 254;
constexpr unsigned char kVirtualMiddle = 255;

const QString kDefaultFont = QStringLiteral("仿宋_GB2312");
// Written in c and i lines in place of a value that was not given.
const QString kNotGiven = QStringLiteral("!!!");

// The text after the first colon; empty without one.
QString afterColon(const QString& line)
{
    const qsizetype colon = line.indexOf(u':');
    return colon < 0 ? QString() : line.mid(colon + 1);
}

// The text split at the first separator: the part before it, the part after it; without the separator
// false, the whole text before it and nothing after it.
bool splitAt(const QString& text, QChar separator, QString& before, QString& after)
{
    const qsizetype at = text.indexOf(separator);
    before = at < 0 ? text : text.left(at);
    after = at < 0 ? QString() : text.mid(at + 1);
    return at >= 0;
}

// A link of 0 in the file means none.
unsigned char link(int value)
{
    return value == 0 ? 255 : static_cast<unsigned char>(value);
}

// The fields a fresh S line gives a cell; the others keep what the slot holds.
void openCell(TABLE_BIANHAO& cell)
{
    cell.strFont = kDefaultFont;
    cell.nDataType = 0;
    cell.nEditKind = 1;
    cell.nEditable = 1;
    cell.nNewLine = 0;
    cell.strRsNode.clear();
    cell.strRsField.clear();
    cell.strListText.clear();
    cell.strSpare.clear();
    cell.strName.clear();
    cell.strLibFile.clear();
}

}  // namespace

// One call of the body reader: the table it fills and where its cells began.
class COvFileDef::BodyReader {
public:
    BodyReader(COvFileDef& doc, FILE* stream, int table, int isDef)
        : m_doc(doc), m_stream(stream), m_table(table), m_isDef(isDef), m_entryCells(doc.m_nCellCount)
    {
    }

    int run();

private:
    PAGE_TABLE_INFORMATION& table() { return m_doc.m_arPages[m_table]; }
    // Lines describing a cell go to the one opened last, so an S line has to come before them. The
    // reference must not be kept across another S line, which may grow the array.
    TABLE_BIANHAO& cell() { return *m_doc.table_bianhao_head(m_doc.m_nCellCount); }
    bool processCard() { return table().cType == 1; }
    // Lines for the columns, title height and virtual switch of the middle area count only while
    // exactly one area is open; after a second M line they are ignored.
    bool firstMiddleArea() { return m_doc.m_nMiddleCount == 1; }
    // T, Z, V, v, j and k lines belong to the first process card of the document.
    bool middleListsOpen() { return processCard() && m_table <= 1; }
    // Before the first V line this is element 0, which ReleaseData puts there. Records are
    // numbered from 1, so a v, j or k line that comes too early changes none of them.
    TABLE_VIRTUAL_COL& latestVirtual() { return g_arVirtualCols[g_nVirtualColCount]; }

    void line(QChar tag, const QString& value, const QString& cleanedLine);
    bool cellLine(char tag, const QString& value, const QString& cleanedLine);
    bool middleLine(char tag, const QString& value);
    void virtualLine(char tag, const QString& value);
    void openNextCell(const QString& value);
    void readRectangle(const QString& value, const QString& cleanedLine);
    void readDataRules(const QString& value);
    void readBlockHead(const QString& value, const QString& cleanedLine);
    void readSummary(const QString& value);
    void readMiddleArea(const QString& value);
    void readMiddleColumns(const QString& value);
    void readVirtualRecord(const QString& value);
    void finish();
    void derivePageCells(int version);

    COvFileDef& m_doc;
    FILE* m_stream;
    int m_table;
    int m_isDef;
    int m_entryCells;
    int m_version[3] = {0, 0, 0};
    // Index of the first virtual cell opened by this call, 0 for none. It lets finish place
    // virtual cells without touching those of earlier tables.
    int m_firstVirtual = 0;
    int m_result = 0;
};

// Reads line by line until a frame line or the end of the stream. New cells, heads and summaries
// are appended after those of earlier tables, so the table notes its first indexes here and finish
// works out the counts. finish also runs after a failed summary, which keeps the counts true to
// what was read even when the result is negative.
int COvFileDef::BodyReader::run()
{
    table().nFirstCell = m_doc.m_nCellCount + 1;
    table().nFirstBlock = m_doc.m_nBlockCount + 1;
    table().nFirstSummary = m_doc.m_nSummaryCount + 1;
    table().nCellCount = table().nBlockCount = table().nSummaryCount = 0;
    while (const std::optional<QString> raw = readLine(m_stream, kBodyLineBytes)) {
        const QString text = raw->trimmed();
        if (text.size() < 2)
            continue;
        // Either text ends the body wherever it stands in the line. A DEF without a frame simply
        // runs to the end of the stream.
        if (text.contains(QStringLiteral("END:TABLE")) || text.contains(QStringLiteral("BEGIN:")))
            break;
        const QChar tag = text[0];
        // These tags take the other cleaning routine because their values may hold blanks that
        // matter. The font cut below looks for a blank before a bracket and depends on it.
        const bool keepBlanks = QStringLiteral("nFNP").contains(tag);
        QString cleanedLine = keepBlanks ? treat_string_lc(text) : treat_string(text);
        // A font such as "Arial (x)" is stored as "Arial".
        if (tag == u'F' && cleanedLine.contains(QStringLiteral(" (")))
            cleanedLine.truncate(cleanedLine.indexOf(QStringLiteral(" (")));
        line(tag, afterColon(cleanedLine), cleanedLine);
    }
    finish();
    return m_result;
}

// Tags are case sensitive: d is a rectangle, D the data rules. Each group of tags is tried in
// turn, and a handler that returns false passes the line on; a tag that no handler knows is
// ignored. A first letter outside Latin-1 converts to 0 and so matches none.
void COvFileDef::BodyReader::line(QChar tag, const QString& value, const QString& cleanedLine)
{
    const char t = char(tag.toLatin1());
    if (t == 'A') {
        LineScanner(value).d(m_version[0]).lit('.').d(m_version[1]).lit('.').d(m_version[2]);
    } else if (t == 'B') {
        readBlockHead(value, cleanedLine);
    } else if (t == 'R') {
        readSummary(value);
    } else if ((t == 'w' || t == 'W') && !value.isEmpty()) {
        (t == 'w' ? table().strLineW : table().strLineWUpper) = value;
    } else if (!cellLine(t, value, cleanedLine) && !middleLine(t, value)) {
        virtualLine(t, value);
    }
}

bool COvFileDef::BodyReader::cellLine(char tag, const QString& value, const QString& cleanedLine)
{
    switch (tag) {
    case 'S': openNextCell(value); break;
    case 'p': cell().strName = value; break;
    case 'e': cell().strLibFile = value; break;
    // A missing caption falls back to the name, so the p line of a cell has to come before its c
    // line.
    case 'c': cell().strCaption = value.isEmpty() || value == kNotGiven ? cell().strName : value; break;
    case 'd': readRectangle(value, cleanedLine); break;
    case 'a': {
        int unused = 0, adjust = 0, allowNull = 1, property = 0;
        LineScanner s(value);
        s.d(unused).lit(',').d(adjust).lit(',').d(allowNull).lit(',').d(property);
        cell().nCharAdjust = adjust;
        cell().nAllowNull = allowNull;
        // Shorter a lines have no fourth number, and the cell then keeps the property it has.
        if (s.count() == 4)
            cell().nCellProperty = property;
        break;
    }
    case 'f': {
        int length = 0;
        LineScanner s(value);
        s.d(length).lit(',');
        cell().nBomFieldLength = length;
        cell().strBomFieldName = s.count() == 1 ? s.rest() : QString();
        break;
    }
    case 'F': cell().strFont = value; break;
    // A path that starts with a backslash is relative and is completed with the name of the
    // resource library.
    case 'n': cell().strRsNode = value.startsWith(u'\\') ? QStringLiteral("OrvaneCAPP工艺资源库") + value : value; break;
    case 'i': cell().strInfo = value == kNotGiven ? QString() : value; break;
    case 'E': cell().strRsField = value; break;
    case 'D': readDataRules(value); break;
    case 'L':
        // List entries are parted by "$$" in the file and by line breaks in memory, so "A$$B"
        // becomes two lines.
        if (!value.isEmpty())
            cell().strListText = QString(value).replace(QStringLiteral("$$"), QStringLiteral("\r\n"));
        break;
    // The file spells a line break as the four characters \r\n. They are turned into a real break
    // before the cut, so a break counts as two of the 2000 characters.
    case 'P': cell().strDefault = QString(value).replace(QStringLiteral("\\r\\n"), QStringLiteral("\r\n")).left(kDefaultLength); break;
    case 'C':
        if (!value.isEmpty())
            cell().strLineC = value;
        break;
    default: return false;
    }
    return true;
}

// "7,1#3,2,0,25" opens a virtual cell after column 3 with sequence 2, no group head and width 25.
// The leading number is read but not used: cells are numbered by the document's own counter, which
// goes on across tables. An ordinary cell needs nothing beyond the second number.
void COvFileDef::BodyReader::openNextCell(const QString& value)
{
    int running = 0, isVirtual = 0, afterCol = 0, seq = 0, groupHead = 0;
    float width = 0;
    LineScanner(value).d(running).lit(',').d(isVirtual).lit('#').d(afterCol).lit(',').d(seq).lit(',').d(groupHead).lit(',').f(width);
    ++m_doc.m_nCellCount;
    TABLE_BIANHAO& c = cell();
    openCell(c);
    if (isVirtual != 1)
        return;
    c.sVirtual = 1;
    c.nVirtualAfterCol = afterCol;
    c.nVirtualSeq = seq;
    c.nVirtualGroupHead = groupHead;
    c.fVirtualWidth = width;
    c.strCaption.clear();
    if (m_firstVirtual == 0)
        m_firstVirtual = m_doc.m_nCellCount;
}

void COvFileDef::BodyReader::readRectangle(const QString& value, const QString& cleanedLine)
{
    if (value.size() < 5)
        return;
    TABLE_BIANHAO& c = cell();
    float left = 0, bottom = 0, right = 0, top = 0;
    // The scan starts from the values the cell holds, so fields that a shorter line leaves out
    // stay as they are. The narrow fields go through wider variables and are cast back after the
    // scan.
    unsigned segment = unsigned(c.cContentSegment), extraCode = unsigned(c.nExtraCode), orders = unsigned(c.cOrders);
    unsigned overflow = unsigned(c.cOverflow), block = c.byBlockNo;
    int extraByte = c.cExtraByte;
    LineScanner(value).f(left).lit(',').f(bottom).lit(',').f(right).lit(',').f(top).lit('#').c(c.cAreaKind).lit(',')
        .x(segment).lit('#').x(c.nGaps).lit(',').x(extraCode).lit(',').x(orders).lit(',').d(extraByte).lit(',')
        .f(c.fFontHeight).lit(',').f(c.fFontGap).lit(',').f(c.fRowGap).lit(',').f(c.fFontWidth).lit(',')
        .x(overflow).lit(',').x(block);
    const PAGE_TABLE_INFORMATION& t = table();
    if (c.sVirtual) {
        // A virtual cell has no position of its own yet. All four edges get its negated index, -12
        // for cell 12, until finish places it by the middle area or by its block head.
        c.fLeft = c.fBottom = c.fRight = c.fTop = -float(m_doc.m_nCellCount);
    } else {
        c.fLeft = left + t.fOffsetX;
        c.fBottom = bottom + t.fOffsetY;
        c.fRight = right + t.fOffsetX;
        c.fTop = top + t.fOffsetY;
    }
    // Four times -100 stands for a cell without a rectangle. The test is on the text because the
    // edges already include the table's origin, and it comes last so that it overrides the virtual
    // placeholder too.
    if (cleanedLine.contains(QStringLiteral("d:-100,-100,-100,-100#")))
        c.fLeft = c.fBottom = c.fRight = c.fTop = 0;
    c.cContentSegment = char(segment);
    c.nExtraCode = int(extraCode);
    c.cOrders = char(orders);
    c.cExtraByte = char(extraByte);
    c.cOverflow = char(overflow);
    c.byBlockNo = static_cast<unsigned char>(block);
    c.nOwnerPage = m_table;
}

void COvFileDef::BodyReader::readDataRules(const QString& value)
{
    if (value.size() < 7)
        return;
    QStringList pieces;
    ApartString(value, pieces, QStringLiteral(","));
    const auto piece = [&](int i, int missing) { return i < pieces.size() ? CCappStr::stoi(pieces[i]) : missing; };
    TABLE_BIANHAO& c = cell();
    // A 0 set by an earlier a line stands and cannot be lifted here. Otherwise the piece at index
    // 7 decides, and a missing or empty one means 1.
    if (c.nAllowNull != 0)
        c.nAllowNull = pieces.size() > 7 && !pieces[7].isEmpty() ? CCappStr::stoi(pieces[7]) : 1;
    const QString type = pieces.value(0);
    c.nDataType = CCappStr::stoi(type);
    if (c.nDataType == 3)
        c.nPrecision = type.contains(u':') ? CCappStr::stoi(afterColon(type)) : 0;
    c.nEditKind = piece(1, 0);
    c.nEditable = piece(2, 0);
    c.nNewLine = piece(3, 0);
    c.nPrintMode = piece(4, 1);
    c.strPrintChar = pieces.value(5);
    // The flag belongs to the whole document: one script cell in a table sets it, and later cells
    // do not clear it.
    if (c.nEditKind == 4)
        m_doc.m_bHasScriptCell = 1;
}

void COvFileDef::BodyReader::readBlockHead(const QString& value, const QString& cleanedLine)
{
    if (value.size() < 5)
        return;
    // "1,10,8#20,50,120,58,0,2,0,0" is a head of 10 rows of height 8 spanning 20 to 120, with no
    // head before it and head 2 after it. The leading number is not used, and the origin of the
    // table is added to the edges.
    int running = 0, rows = 0, prev = 0, next = 0, prevRepeat = 0, nextRepeat = 0;
    float rowHeight = 0, left = 0, top = 0, right = 0, bottom = 0;
    LineScanner(value).d(running).lit(',').d(rows).lit(',').f(rowHeight).lit('#').f(left).lit(',').f(top).lit(',')
        .f(right).lit(',').f(bottom).lit(',').d(prev).lit(',').d(next).lit(',').d(prevRepeat).lit(',').d(nextRepeat);
    TABLE_BLOCK_HEAD& head = *m_doc.table_block_head(++m_doc.m_nBlockCount);
    const PAGE_TABLE_INFORMATION& t = table();
    head.fLeft = left + t.fOffsetX;
    head.fTop = top + t.fOffsetY;
    head.fRight = right + t.fOffsetX;
    head.fBottom = bottom + t.fOffsetY;
    head.cPrev = link(prev);
    head.cNext = link(next);
    head.cPrevRepeat = link(prevRepeat);
    head.cNextRepeat = link(nextRepeat);
    // Such a line is an empty place holder. Without this step its edges would be -100 plus the
    // table's origin and would look like a real position.
    if (cleanedLine.contains(QStringLiteral("#-100,-100,-100,-100,0,0,0,0"))) {
        head.cPrev = head.cNext = head.cPrevRepeat = head.cNextRepeat = 255;
        head.fLeft = head.fTop = head.fRight = head.fBottom = 0;
    }
    head.fRowHeight = rowHeight;
    head.nRows = rows;
    head.nOwnerPage = m_table;
}

// The line announces how many string lines follow, and they are taken from the stream here, so the
// tag dispatch in run does not see them. The key is hexadecimal: 103 has bit 8 set and low bits 3,
// a grid column with block number 3. A line too short to hold a key still takes up a summary
// number, without strings.
void COvFileDef::BodyReader::readSummary(const QString& value)
{
    TABLE_SUMMARY_HEAD& head = *m_doc.table_summary_head(++m_doc.m_nSummaryCount);
    if (value.size() < 2)
        return;
    int running = 0, count = 0;
    unsigned key = 0;
    LineScanner(value).d(running).lit(',').x(key).lit(',').d(count);
    head.nOwnerPage = m_table;
    head.nKey = int(key);
    head.nFirstString = m_doc.m_nSummaryStringCount + 1;
    // The head holds the strings it really has; a count the stream ends before is refused.
    for (int i = 0; i < count; ++i) {
        const std::optional<QString> raw = readLine(m_stream, kHeaderLineBytes);
        if (!raw) {
            m_result = kBadFileData;
            break;
        }
        const QString text = treat_string(*raw);
        // An almost empty line uses up one of the announced strings but stores nothing.
        if (text.size() < 2)
            continue;
        QString before, after;
        splitAt(text, u',', before, after);  // a string without a comma is empty
        *m_doc.table_summary_string_head(++m_doc.m_nSummaryStringCount) = sys::gbkLeft(after, kSummaryBytes);
    }
    // The count comes from what was stored, not from the line. With 10 strings before, 3 announced
    // and one blank, the first is 11, the total ends at 12, and the head holds 12 - 11 + 1 = 2.
    head.nStringCount = m_doc.m_nSummaryStringCount - head.nFirstString + 1;
}

bool COvFileDef::BodyReader::middleLine(char tag, const QString& value)
{
    TABLE_MIDDLE_HEAD& first = m_doc.m_middle[1];
    switch (tag) {
    case 'M': readMiddleArea(value); break;
    case 'm':
        if (processCard() && firstMiddleArea() && value.size() >= 2)
            readMiddleColumns(value);
        break;
    case 'Y':
        if (processCard() && value.size() >= 5) {
            // The line applies to the area opened last. Clearing bVirtualCols for the first area
            // keeps finish from building virtual middle columns, unless a later q line switches
            // them on again.
            TABLE_MIDDLE_HEAD& area = m_doc.m_middle[m_doc.m_nMiddleCount];
            char letter = area.cYLetter;
            int repeat = 0;
            float gap = 0;
            LineScanner(value).c(letter).lit(',').d(repeat).lit(',').f(gap);
            area.cYLetter = letter;
            area.nRepeat = repeat;
            area.fRepeatGap = gap;
            area.bVirtualCols = 0;
        }
        break;
    case 'H':
        if (processCard() && firstMiddleArea() && value.size() >= 5)
            LineScanner(value).f(first.fTitleHeight);
        break;
    case 'q':
        // One character other than "n" switches virtual columns on; "n", an empty value and a
        // longer one switch them off.
        if (firstMiddleArea())
            first.bVirtualCols = value.size() == 1 && value != QStringLiteral("n") ? 1 : 0;
        break;
    default: return false;
    }
    return true;
}

void COvFileDef::BodyReader::readMiddleArea(const QString& value)
{
    if (!processCard() || m_doc.m_nMiddleCount >= kMaxMiddleAreas)
        return;
    // The area is counted before the length test, so a line that is too short still opens one,
    // with the contents the slot already holds. Later Y lines then refer to it.
    TABLE_MIDDLE_HEAD& area = m_doc.m_middle[++m_doc.m_nMiddleCount];
    if (value.size() < 5)
        return;
    char kind = area.cKind;  // a letter the field cannot hold keeps the one it has
    int rows = 0;
    float left = 0, top = 0, right = 0, bottom = 0, rowHeight = 0;
    LineScanner(value).c(kind).lit(',').f(left).lit(',').f(top).lit(',').f(right).lit(',').f(bottom).lit('#').d(rows).lit(',').f(rowHeight);
    const PAGE_TABLE_INFORMATION& t = table();
    area.cKind = kind;
    area.fLeft = left + t.fOffsetX;
    area.fTop = top + t.fOffsetY;
    area.fRight = right + t.fOffsetX;
    area.fBottom = bottom + t.fOffsetY;
    area.nRows = rows;
    area.fRowHeight = rowHeight;
    area.nPage = m_table;
}

// The list holds the columns actually read: at most 100 from the line, never past its room.
void COvFileDef::BodyReader::readMiddleColumns(const QString& value)
{
    int announced = 0;
    LineScanner s(value);
    s.d(announced);
    int read = 0;
    for (int i = 1; i <= announced && i <= 100; ++i) {
        int column = 0;
        // An unchanged count means no further number was found. "3,5,6" announces three columns
        // but holds two, so cells 5 and 6 become columns 1 and 2 and both counts are 2.
        const int before = s.count();
        s.lit(',').d(column);
        if (s.count() == before)
            break;
        m_doc.m_nMidCols[i] = column;
        read = i;
    }
    m_doc.m_nMidColCount = m_doc.m_nMidColTotal = read;
}

void COvFileDef::BodyReader::virtualLine(char tag, const QString& value)
{
    if (!middleListsOpen())
        return;
    if (tag == 'T' && value.size() >= 3) {
        // "2,Length" captions the cell listed as middle column 2, so the m line has to come first.
        // The range test keeps the number inside the fixed array.
        int number = 0;
        LineScanner s(value);
        s.d(number).lit(',');
        if (number >= 1 && number <= kMaxMidCols)
            m_doc.table_bianhao_head(m_doc.m_nMidCols[number])->strCaption = s.count() == 1 ? s.rest() : QString();
    } else if (tag == 'Z' && value.size() >= 7 && m_doc.m_nGroupHeadCount < kMaxGroupHeads) {
        TABLE_GROUP_HEAD& head = m_doc.m_groupHeads[++m_doc.m_nGroupHeadCount];
        LineScanner s(value);
        s.d(head.nValue1).lit(',').d(head.nValue2).lit(',').f(head.fValue).lit(',');
        head.strText = s.count() == 3 ? s.rest() : QString();
    } else if (g_nVirtualColCount < kMaxVirtualCols) {
        if (tag == 'V' && value.size() >= 9)
            readVirtualRecord(value);
        else if (tag == 'v' && value.size() >= 9) {
            int segment = 0, length = 0;
            LineScanner s(value);
            s.d(segment).lit(',').d(length).lit(',');
            QString library, second;
            // Both numbers and a comma between the two texts are required, or the whole line is
            // ignored. A segment of 0 becomes 1 and a length of 900 becomes 500.
            if (s.count() == 2 && splitAt(s.rest(), u',', library, second)) {
                TABLE_VIRTUAL_COL& record = latestVirtual();
                record.cContentSegment = char(std::max(segment, 1));
                record.nLength = std::clamp(length, 0, 500);
                record.strLibFile = library;
                record.strSecondText = second;
            }
        } else if (tag == 'j' || tag == 'k') {
            (tag == 'j' ? latestVirtual().strRsNode : latestVirtual().strRsField) = value.trimmed();
        }
    }
}

// In "3,1,0,25,Size,SIZE" the column follows column 3 with sequence 1, has no group head and is 25
// wide. The caption ends at the first comma, so the name may contain further ones. The record is
// counted only after these checks, so a refused line uses up no number.
void COvFileDef::BodyReader::readVirtualRecord(const QString& value)
{
    int afterCol = 0, seq = 0, groupHead = 0;
    float width = 0;
    LineScanner s(value);
    s.d(afterCol).lit(',').d(seq).lit(',').d(groupHead).lit(',').f(width).lit(',');
    QString caption, name;
    if (s.count() != 4 || !splitAt(s.rest(), u',', caption, name) || name.isEmpty())
        return;
    ++g_nVirtualColCount;
    if (g_arVirtualCols.size() <= g_nVirtualColCount)
        g_arVirtualCols.resize(g_nVirtualColCount + 10);
    TABLE_VIRTUAL_COL& record = latestVirtual();
    record = TABLE_VIRTUAL_COL();
    record.nAfterCol = afterCol;
    record.nSeq = seq;
    record.nGroupHead = groupHead;
    record.fWidth = width;
    record.strCaption = caption;
    record.strName = name;
    // Segment and length hold these values until a v line gives others.
    record.cContentSegment = 1;
    record.nLength = 255;
}

// Does the work that needs the complete body: block heads and middle columns may be read after the
// virtual cells that take their position from them. The order matters, as page cells are marked
// first, then middle virtual cells are placed and added, then those of blocks, and the counts are
// taken last because V records add cells.
void COvFileDef::BodyReader::finish()
{
    // 6.1.0 gives 610. The sum is formed in 64 bits and clamped, so large numbers in an A line
    // cannot overflow. A body without an A line has version 0 and is treated as an old one.
    const int version = int(std::clamp<qint64>(100 * qint64(m_version[0]) + 10 * qint64(m_version[1]) + m_version[2],
                                               std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    if (m_doc.m_arVersions.size() <= m_table)
        m_doc.m_arVersions.resize(m_table + 1);
    m_doc.m_arVersions[m_table] = unsigned(version);
    if (version <= 600)
        derivePageCells(version);
    // Middle virtual columns are built for the first process card only, since the lists they
    // extend exist once per document. Cells marked on S lines are placed before the V records add
    // theirs.
    if (m_table <= 1 && processCard() && m_doc.m_middle[1].bVirtualCols == 1) {
        if (m_firstVirtual)
            m_doc.makeup_VirtualCol(m_firstVirtual, m_doc.m_nCellCount);
        if (g_nVirtualColCount > 0)
            m_doc.read_VirtualCol_to_bianhao(m_doc.m_nCellCount);
    }
    if (m_firstVirtual)
        m_doc.makeup_GLBlock_VirtualCol(table(), m_firstVirtual, m_doc.m_nCellCount);
    PAGE_TABLE_INFORMATION& t = table();
    t.nCellCount = m_doc.m_nCellCount - t.nFirstCell + 1;
    t.nBlockCount = m_doc.m_nBlockCount - t.nFirstBlock + 1;
    t.nSummaryCount = m_doc.m_nSummaryCount - t.nFirstSummary + 1;
}

// Files up to 6.0.0 mark page cells by their names only.
void COvFileDef::BodyReader::derivePageCells(int version)
{
    static const std::pair<QString, int> kPageCells[] = {
        {QStringLiteral("共页"), 1}, {QStringLiteral("第页"), 2}, {QStringLiteral("页次"), 4}, {QStringLiteral("总页次"), 3}};
    // Version 523 gets both page marks and regrouping, while 521 and 600 get the page marks alone.
    // Regrouping turns table cells of an operation card into group cells, and only when a DEF is
    // read.
    const bool regroup = m_doc.m_cKind == 'p' && table().cType == 2 && m_isDef && version < 600 && version != 521;
    for (int i = m_entryCells + 1; i <= m_doc.m_nCellCount; ++i) {
        TABLE_BIANHAO& c = *m_doc.table_bianhao_head(i);
        // A cell that belongs to a grid column is left alone even when its name is one of the
        // four.
        if (c.byBlockNo != 0 && c.byBlockNo != kNoBlock)
            continue;
        const auto* page = std::find_if(std::begin(kPageCells), std::end(kPageCells), [&](const auto& p) { return p.first == c.strName; });
        if (page != std::end(kPageCells)) {
            c.nCellProperty = page->second;
            if (page->second == 1)
                c.cAreaKind = 'p';
        } else if (regroup && c.cAreaKind == 'p') {
            c.cAreaKind = 'g';
        }
    }
}

// Virtual cells of the middle area stand right of its last column, one after the other.
void COvFileDef::makeup_VirtualCol(int from, int to)
{
    if (m_middle[1].bVirtualCols != 1)
        return;
    if (m_nMidColCount == 0)
        m_nMidColCount = m_nMidColTotal;
    // The last ordinary column is the anchor. appendMidCol raises only m_nMidColTotal, so
    // m_nMidColCount still points to that column while virtual ones are added behind it.
    const TABLE_BIANHAO anchor = *table_bianhao_head(m_nMidCols[m_nMidColCount]);
    // With the anchor ending at 100 and widths 20 and 15, the cells span 100 to 120 and 120 to
    // 135.
    float x = anchor.fRight;
    for (int i = from; i <= to; ++i) {
        TABLE_BIANHAO& c = *table_bianhao_head(i);
        if (!c.sVirtual || c.byBlockNo != kVirtualMiddle)
            continue;
        c.fLeft = x;
        c.fRight = c.fLeft + c.fVirtualWidth;
        c.fBottom = anchor.fBottom;
        c.fTop = anchor.fTop;
        appendMidCol(i);
        x = c.fRight;
    }
}

void COvFileDef::makeup_GLBlock_VirtualCol(const PAGE_TABLE_INFORMATION& table, int from, int to)
{
    for (int i = from; i <= to; ++i) {
        TABLE_BIANHAO& c = *table_bianhao_head(i);
        if (!c.sVirtual || c.byBlockNo == 0 || c.byBlockNo == kNoBlock || c.byBlockNo == kVirtualMiddle)
            continue;
        // Block numbers count from the first head of the table: with nFirstBlock 21, number 3 is
        // head 23. The cell takes that head's whole rectangle in place of the negative placeholder
        // from readRectangle. Cells without a block and those of the middle area are skipped
        // above.
        const TABLE_BLOCK_HEAD& head = *table_block_head(table.nFirstBlock + c.byBlockNo - 1);
        c.fLeft = head.fLeft;
        c.fRight = head.fRight;
        c.fBottom = head.fBottom;
        c.fTop = head.fTop;
    }
}

// finish passes m_nCellCount itself, so the document's count rises with each cell made. All
// module-wide records are turned into cells and stay in their list afterwards, until ReleaseData
// empties it.
int COvFileDef::read_VirtualCol_to_bianhao(int& cellCount)
{
    if (m_middle[1].bVirtualCols == 0 || g_nVirtualColCount == 0)
        return 0;
    if (m_nMidColCount == 0)
        m_nMidColCount = m_nMidColTotal;
    const TABLE_BIANHAO anchor = *table_bianhao_head(clampedInt(qlonglong(m_nMidCols[m_nMidColCount]) - 1));
    // Edges are brought to whole numbers, and the running edge carries the whole value on, so each
    // column starts exactly where the one before it ended.
    float edge = float(wholeInt(anchor.fRight));
    for (int i = 1; i <= g_nVirtualColCount; ++i) {
        const TABLE_VIRTUAL_COL& record = g_arVirtualCols[i];
        TABLE_BIANHAO& c = *table_bianhao_head(++cellCount);
        appendMidCol(cellCount);
        c.nCharAdjust = anchor.nCharAdjust;
        c.cExtraByte = anchor.cExtraByte;
        c.nGaps = anchor.nGaps;
        c.nExtraCode = anchor.nExtraCode;
        c.cOrders = anchor.cOrders;
        c.fFontHeight = anchor.fFontHeight;
        c.fFontGap = anchor.fFontGap;
        c.fRowGap = anchor.fRowGap;
        c.fFontWidth = anchor.fFontWidth;
        c.cOverflow = anchor.cOverflow;
        c.byBlockNo = kVirtualMiddle;  // a virtual column of the middle area, as the modern form marks it
        c.nOwnerPage = anchor.nOwnerPage;
        c.fBottom = anchor.fBottom;
        c.fTop = anchor.fTop;
        // This has to come before the name, library and resource fields are set, because it clears
        // them. It also sets the default font, while the sizes and gaps copied from the anchor
        // stay.
        openCell(c);
        c.cAreaKind = 'p';
        c.sVirtual = 1;
        c.nVirtualAfterCol = record.nAfterCol;
        c.nVirtualSeq = record.nSeq;
        c.nVirtualGroupHead = record.nGroupHead;
        c.fVirtualWidth = record.fWidth;
        c.strCaption = record.strCaption;
        c.strName = record.strName;
        c.strLibFile = record.strLibFile;
        c.cContentSegment = record.cContentSegment;
        c.strRsNode = record.strRsNode;
        c.strRsField = record.strRsField;
        c.fLeft = edge;
        edge = float(wholeInt(edge + record.fWidth));
        c.fRight = edge;
    }
    return g_nVirtualColCount;
}

// When the list is full the cell is left out of it without a message but stays in the cell array.
// Only the total rises, so m_nMidColCount keeps counting the columns known before.
void COvFileDef::appendMidCol(int cell)
{
    if (m_nMidColTotal < kMaxMidCols)
        m_nMidCols[++m_nMidColTotal] = cell;
}

int COvFileDef::readfile_defInfo(FILE* stream, int table, int isDef)
{
    // Tested before anything is read, so a refused table leaves the stream where it was.
    if (table < 0 || table >= m_arPages.size())
        return kNoTable;
    return BodyReader(*this, stream, table, isDef).run();
}

// For table 0 or below the kind is passed in the table number: -2 reads an operation card into
// table 0, and 0 a process card. A positive table keeps the kind it already has. Nothing is
// released first, so a document that is to hold just this file needs ReleaseData before the call.
int COvFileDef::ReadFile_DEF(FILE* stream, int table, char kind)
{
    m_cKind = kind;
    if (table <= 0) {
        m_arPages[0].cType = char(table == 0 ? 1 : -table);
        table = 0;
    }
    return readfile_defInfo(stream, table, 1);
}

// Each call reads one table and adds its page, so a file with several tables takes one call per
// frame. A header without an N line leaves the number at 0, and the body then goes into table 0.
int COvFileDef::ReadFile_GXK(FILE* stream, char kind)
{
    m_cKind = kind;
    int table = 0;
    readGxkHeader(stream, table);
    return readfile_defInfo(stream, table, 0);
}

// The header of a GXK table: N (and a following ":file" line), then the K line that ends it.
void COvFileDef::readGxkHeader(FILE* stream, int& table)
{
    PAGE_TABLE_INFORMATION work(1);
    QString caption;
    bool captionPending = false;
    const auto storeCaption = [&](const QString& fileName) {
        // The first table is marked as the first page. The suffix is added before the test for an
        // empty caption, so an empty one becomes the bare suffix on table 1 and the word for none
        // on later tables.
        if (m_nPageCount == 1 && !caption.contains(QStringLiteral("首页")))
            caption += QStringLiteral("首页");
        m_arPages[table].strCaption = caption.isEmpty() ? QStringLiteral("无") : caption;
        m_arPages[table].strFileName = fileName;
        captionPending = false;
    };
    while (const std::optional<QString> raw = readLine(stream, kHeaderLineBytes)) {
        const QString text = raw->trimmed();
        if (text.size() < 2)
            continue;
        const bool nameLine = text[0] == u'N';
        const QString cleanedLine = nameLine ? treat_string_lc(text) : treat_string(text);
        if (nameLine) {
            m_arPages.append(work);
            table = ++m_nPageCount;
            QString fileName;
            // "N:Card:a.cha" holds caption and file name in one line. Without the second colon the
            // caption waits in its variable for a following line that starts with a colon.
            captionPending = !splitAt(afterColon(cleanedLine), u':', caption, fileName);
            if (!captionPending)
                storeCaption(fileName);
            continue;
        }
        if (captionPending && cleanedLine.startsWith(u':')) {
            storeCaption(cleanedLine.mid(1));
            continue;
        }
        if (cleanedLine.startsWith(u'K'))
            readKindLine(cleanedLine, m_arPages[table], table);
        // The first line that is neither a name nor a file line ends the header, and it has been
        // used up even when it is not a K line.
        return;
    }
}

void COvFileDef::readKindLine(const QString& line, PAGE_TABLE_INFORMATION& t, int table)
{
    char tag = 0;
    int kind = 0;
    float values[4] = {0, 0, 0, 0};
    LineScanner(line).c(tag).lit(',').d(kind).lit(',').f(values[0]).lit(',').f(values[1]).lit(',').f(values[2]).lit(',').f(values[3]);
    // A process card whose caption names it an attached page becomes kind 3, so the caption must
    // be stored before this line is read. The body reader then ignores its middle-area lines,
    // which count for kind 1 only.
    if (kind == 1 && t.strCaption.contains(QStringLiteral("附页")))
        kind = 3;
    t.nIndex = table;
    t.nFirstCell = m_nCellCount + 1;
    t.nFirstBlock = m_nBlockCount + 1;
    t.nFirstSummary = m_nSummaryCount + 1;
    t.cType = char(kind);
    // The origin must be known before the body is read, because readRectangle, readBlockHead and
    // readMiddleArea add it to their coordinates: with 10 here, a left edge of 5 is stored as 15.
    t.fOffsetX = values[0];
    t.fOffsetY = values[1];
    t.fValue3 = values[2];
    t.fValue4 = values[3];
}
