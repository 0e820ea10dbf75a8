// Writing a definition document as DEF bodies and GXK tables, in GBK with CR LF line ends.
#include "ordrane/DefLineText.h"
#include "ordrane/ResultCodes.h"
#include "ordrane/OvFileDef.h"
#include "platform/system/Gbk.h"

#include <cmath>

using namespace ordrane::codes;

using namespace ordrane::deftext;

namespace {

constexpr unsigned kModernVersion = 610;
constexpr unsigned kOldVersion = 523;

QByteArray num(int value)
{
    return QByteArray::number(value);
}

// "%x" of a value promoted to int, as the peers' files hold it (a negative char gives ffffff..).
QByteArray hex(unsigned value)
{
    return QByteArray::number(value, 16);
}

QByteArray fixed(float value)
{
    return QString::asprintf("%f", double(value)).toLatin1();
}

// The separator goes in front, so calls can be chained after a first value that was written with
// realText alone.
QByteArray comma(float value)
{
    return ',' + realText(value);
}

// Reads the byte as signed, so a link stored as 255 is written as -1.
QByteArray signedLink(unsigned char link)
{
    return num(static_cast<signed char>(link));
}

QByteArray withoutBlanks(const QString& text)
{
    QString out = text;
    out.remove(u' ').remove(u'\t');
    return sys::toGbk(out);
}

// Splits the three decimal digits of the version: 610 becomes "A:6.1.0" and 523 becomes "A:5.2.3".
QByteArray versionText(unsigned version)
{
    return "A:" + num(int(version / 100)) + '.' + num(int(version % 100 / 10)) + '.' + num(int(version % 10));
}

}  // namespace

// Lines to a stream; a stream that refuses any of them makes the result -1.
class COvFileDef::Writer {
public:
    // The stream is only borrowed: nothing here closes it, so that stays with the caller.
    explicit Writer(FILE* stream) : m_stream(stream) {}

    // A failed write does not stop the lines after it. It sets m_failed, which is never cleared,
    // so callers need to check only result() at the end. An empty text passes, as both sizes are
    // 0.
    void line(const QByteArray& text)
    {
        if (std::fwrite(text.constData(), 1, size_t(text.size()), m_stream) != size_t(text.size()) ||
            std::fwrite("\r\n", 1, 2, m_stream) != 2)
            m_failed = true;
    }
    void line(const QByteArray& tag, const QString& text) { line(tag + sys::toGbk(text)); }

    int result()
    {
        // Buffered bytes may not reach the file until the flush, so an error such as a full disk
        // can first show up here.
        if (std::fflush(m_stream) != 0 || std::ferror(m_stream))
            m_failed = true;
        return m_failed ? kStreamError : 0;
    }

private:
    FILE* m_stream;
    bool m_failed = false;
};

// Writes one cell as a group of tagged lines. The cell is not const because the list text is
// changed in the document on the way out.
void COvFileDef::writeCell(Writer& out, const PAGE_TABLE_INFORMATION& t, TABLE_BIANHAO& c, int i, Form form, unsigned version)
{
    const bool old = form == Form::Old;
    if (old)
        out.line("S:" + num(i));
    else
        out.line("S:" + num(i) + ',' + num(c.sVirtual) + '#' + num(c.nVirtualAfterCol) + ',' + num(c.nVirtualSeq) + ',' +
                 num(c.nVirtualGroupHead) + ',' + fixed(c.fVirtualWidth));
    out.line("p:" + withoutBlanks(c.strName));
    out.line("e:", c.strLibFile.isEmpty() ? QStringLiteral("!!!") : c.strLibFile);
    out.line("c:", old ? QStringLiteral("!!!") : c.strCaption);

    const bool unplaced = c.sVirtual && !old;  // a virtual cell's place is worked out when it is read
    // Coordinates are written relative to the page's offset: fLeft 30 on a page with fOffsetX 10
    // gives 20. The order here is left, bottom, right, top, unlike blocks and middle areas, which
    // put top before right.
    const float left = unplaced ? 0 : c.fLeft - t.fOffsetX, bottom = unplaced ? 0 : c.fBottom - t.fOffsetY;
    const float right = unplaced ? 0 : c.fRight - t.fOffsetX, top = unplaced ? 0 : c.fTop - t.fOffsetY;
    out.line("d:" + realText(left) + comma(bottom) + comma(right) + comma(top) + '#' + c.cAreaKind + ',' +
             hex(unsigned(int(c.cContentSegment))) + '#' + hex(c.nGaps) + ',' + hex(unsigned(c.nExtraCode)) + ',' +
             hex(unsigned(int(c.cOrders))) + ',' + num(c.cExtraByte) + comma(c.fFontHeight) + comma(c.fFontGap) +
             comma(c.fRowGap) + comma(c.fFontWidth) + ',' + hex(unsigned(int(c.cOverflow))) + ',' + hex(c.byBlockNo));

    // Modern, and Stored at exactly 610, append nCellProperty as a fourth value; Stored below 610
    // stops at three. Old writes no "a:" line and carries nAllowNull at the end of "D:" instead.
    const QByteArray threeValues = "a:0," + num(c.nCharAdjust) + ',' + num(c.nAllowNull);
    if (form == Form::Modern || (form == Form::Stored && version == kModernVersion))
        out.line(threeValues + ',' + num(c.nCellProperty));
    else if (form == Form::Stored && version < kModernVersion)
        out.line(threeValues);

    out.line("f:" + num(c.nBomFieldLength) + ',' + sys::toGbk(c.strBomFieldName));
    out.line("F:", c.strFont);
    out.line("n:", c.strRsNode);
    out.line("i:", c.strInfo);
    out.line("E:", c.strRsField);
    // The precision is joined to the type only when it is set: type 2 with precision 3 gives
    // "2:3", with precision 0 just "2".
    const QByteArray type = c.nPrecision != 0 ? num(c.nDataType) + ':' + num(c.nPrecision) : num(c.nDataType);
    QByteArray rules = "D:" + type + ',' + num(c.nEditKind) + ',' + num(c.nEditable) + ',' + num(c.nNewLine) + ',' +
                       num(c.nPrintMode) + ',' + sys::toGbk(c.strPrintChar);
    if (old)
        rules += ",0," + num(c.nAllowNull);
    out.line(rules);
    // A line break inside a value would split the tagged line in two. The list text is changed in
    // place, while the default below is changed in a copy and gets the visible characters \r\n.
    c.strListText.replace(QStringLiteral("\r\n"), QStringLiteral("$$"));  // the document keeps this form
    out.line("L:", c.strListText);
    out.line("P:", QString(c.strDefault).replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n")));
}

void COvFileDef::writeMiddleArea(Writer& out, const PAGE_TABLE_INFORMATION& t, int table, Form form)
{
    // Page 0 stands for the whole document and shares area 1 with page 1.
    const int k = table == 0 ? 1 : table;
    if (k > kMaxMiddleAreas)
        return;  // a document holds three middle areas; a later process card has none of its own
    TABLE_MIDDLE_HEAD& area = m_middle[k];
    // A row height of nearly zero counts as unset and would be useless as a divisor. The height 8
    // and a new row count are stored back in the document: an area 50 high passes 50 / 8 = 6.25 to
    // my_ceil.
    if (std::fabs(area.fRowHeight) < 0.01f) {
        area.fRowHeight = 8.0f;
        area.nRows = my_ceil(std::fabs(area.fTop - area.fBottom) / 8.0f);
    }
    out.line("M:" + QByteArray(1, area.cKind) + comma(area.fLeft - t.fOffsetX) + comma(area.fTop - t.fOffsetY) +
             comma(area.fRight - t.fOffsetX) + comma(area.fBottom - t.fOffsetY) + '#' + num(area.nRows) + ',' +
             fixed(area.fRowHeight));
    QByteArray columns = "m:" + num(m_nMidColCount);
    for (int i = 1; i <= m_nMidColCount && i <= kMaxMidCols; ++i)
        columns += ',' + num(m_nMidCols[i]);
    out.line(columns);
    out.line("Y:" + QByteArray(1, area.cYLetter) + ',' + num(area.nRepeat) + ',' + fixed(area.fRepeatGap));
    out.line("H:" + fixed(area.fTitleHeight));
    // Column titles and group heads are written with area 1 alone, and only when it repeats.
    if (k == 1 && area.nRepeat > 0) {
        for (int i = 1; i <= m_nMidColCount && i <= kMaxMidCols; ++i)
            out.line("T:" + num(i) + ',', table_bianhao_head(m_nMidCols[i])->strCaption);
        for (int i = 1; i <= m_nGroupHeadCount; ++i) {
            const TABLE_GROUP_HEAD& head = m_groupHeads[i];
            out.line("Z:" + num(head.nValue1) + ',' + num(head.nValue2) + ',' + fixed(head.fValue) + ',', head.strText);
        }
    }
    // Modern and Stored write this flag at once for each area. Old holds it back until after the
    // virtual columns, and writes it only for area 1 and when such columns exist.
    const QByteArray virtualCols = area.bVirtualCols ? "q:y" : "q:n";
    if (form != Form::Old) {
        out.line(virtualCols);
        return;
    }
    if (k != 1)
        return;
    // Old describes virtual columns in these line groups because its cell list stops before the
    // virtual cells.
    for (int i = 1; i <= g_nVirtualColCount; ++i) {
        const TABLE_VIRTUAL_COL& v = g_arVirtualCols[i];
        out.line("V:" + num(v.nAfterCol) + ',' + num(v.nSeq) + ',' + num(v.nGroupHead) + ',' + fixed(v.fWidth) + ',',
                 v.strCaption + u',' + v.strName);
        out.line("v:" + num(v.cContentSegment) + ',' + num(v.nLength) + ',', v.strLibFile + u',' + v.strSecondText);
        out.line("j:", v.strRsNode);
        out.line("k:", v.strRsField);
    }
    if (g_nVirtualColCount > 0)
        out.line(virtualCols);
}

// Writes the body of one page: cells, blocks, summaries, middle area, then the version line. A
// page's items are a run in document-wide tables, but are numbered from 1 in the output: with
// nFirstCell 41, i = 3 reads cell 43 and writes "S:3".
void COvFileDef::saveFile_defInfo(Writer& out, int table, Form form)
{
    const PAGE_TABLE_INFORMATION t = m_arPages[table];
    const unsigned stored = table < m_arVersions.size() ? m_arVersions[table] : 0;
    const unsigned version = form == Form::Old ? kOldVersion
                           : form == Form::Stored && stored != 0 ? stored : kModernVersion;  // not read: current
    for (int i = 1; i <= t.nCellCount; ++i) {
        TABLE_BIANHAO& c = *table_bianhao_head(t.nFirstCell + i - 1);
        // This ends the list rather than skipping one cell, so real cells are written only if they
        // come before the first virtual one.
        if (form == Form::Old && c.sVirtual)
            break;
        writeCell(out, t, c, i, form, version);
    }
    for (int i = 1; i <= t.nBlockCount; ++i) {
        const TABLE_BLOCK_HEAD h = *table_block_head(t.nFirstBlock + i - 1);
        out.line("B:" + num(i) + ',' + num(h.nRows) + comma(h.fRowHeight) + '#' + realText(h.fLeft - t.fOffsetX) +
                 comma(h.fTop - t.fOffsetY) + comma(h.fRight - t.fOffsetX) + comma(h.fBottom - t.fOffsetY) + ',' +
                 signedLink(h.cPrev) + ',' + signedLink(h.cNext) + ',' + signedLink(h.cPrevRepeat) + ',' +
                 signedLink(h.cNextRepeat));
    }
    for (int i = 1; i <= t.nSummaryCount; ++i) {
        const TABLE_SUMMARY_HEAD s = *table_summary_head(t.nFirstSummary + i - 1);
        out.line("R:" + num(i) + ',' + hex(unsigned(s.nKey)) + ',' + num(s.nStringCount));
        for (int j = 1; j <= s.nStringCount; ++j)
            out.line("r,", *table_summary_string_head(s.nFirstString + j - 1));
    }
    if (t.cType == 1 && m_nMiddleCount > 0)
        writeMiddleArea(out, t, table, form);
    out.line(versionText(version));
}

// Wraps each page's body in BEGIN:TABLE and END:TABLE. Page 0 is not written here, and one result
// covers all the pages.
int COvFileDef::saveFile_tableInfo(Writer& out, Form form, const QList<unsigned int>* selection)
{
    for (int table = 1; table <= m_nPageCount && table < m_arPages.size(); ++table) {
        // The selection is indexed by page number. value() gives 0 past its end, so pages beyond a
        // short list are skipped; a null selection writes every page.
        if (selection && selection->value(table) == 0)
            continue;
        const PAGE_TABLE_INFORMATION& t = m_arPages[table];
        out.line("BEGIN:TABLE");
        out.line("N:", t.strCaption + u':' + t.strFileName);
        out.line("K," + num(t.cType) + comma(t.fOffsetX) + comma(t.fOffsetY) + comma(t.fValue3) + comma(t.fValue4));
        saveFile_defInfo(out, table, form);
        if (!t.strLineW.isEmpty())
            out.line("w:", t.strLineW);
        if (!t.strLineWUpper.isEmpty())
            out.line("W:", t.strLineWUpper);
        out.line("END:TABLE");
    }
    return out.result();
}

int COvFileDef::SaveFile_GXK(FILE* stream, char kind, const QList<unsigned int>* selection)
{
    m_cKind = kind;
    Writer out(stream);
    return saveFile_tableInfo(out, Form::Modern, selection);
}

// A nonzero oldFormat writes every page as 523; otherwise each page keeps the version stored for
// it, or 610 if there is none.
int COvFileDef::SaveFile_GXK_InDLL(FILE* stream, char kind, int oldFormat)
{
    m_cKind = kind;
    Writer out(stream);
    return saveFile_tableInfo(out, oldFormat ? Form::Old : Form::Stored, nullptr);
}

// Writes a single body without the BEGIN and END lines. A page number out of range returns
// kNoTable before anything reaches the stream.
int COvFileDef::SaveFile_DEF(FILE* stream, int table)
{
    if (table < 0 || table >= m_arPages.size())
        return kNoTable;
    if (table == 0) {
        // Page 0 is rebuilt on each save to span every cell, block and summary. Zero offsets leave
        // coordinates unshifted, and type 1 lets the middle area be written.
        PAGE_TABLE_INFORMATION& t = m_arPages[0];
        t.nFirstCell = t.nFirstBlock = t.nFirstSummary = 1;
        t.nCellCount = m_nCellCount;
        t.nBlockCount = m_nBlockCount;
        t.nSummaryCount = m_nSummaryCount;
        t.fOffsetX = t.fOffsetY = t.fValue3 = t.fValue4 = 0;
        t.cType = 1;
        // This replaces the whole list, so a later Stored save finds no entry for pages from 1 up
        // and uses 610 for them.
        m_arVersions = {kModernVersion};
    }
    Writer out(stream);
    saveFile_defInfo(out, table, Form::Modern);
    return out.result();
}
