#include "vantrel/bomviews/ReportWorkbook.h"

#include "platform/system/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>

#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>

namespace {

// The spreadsheet program's default palette, indices 1 to 56.
constexpr unsigned kPalette[56] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000, 0x000080,
    0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080,
    0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF, 0x00CCFF,
    0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99, 0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00,
    0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399,
    0x333333,
};

bool XmlCarries(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// "_x" four hexadecimal digits and "_" at `at`: the spreadsheet reads it as that character.
bool IsEscapeAt(const QString& text, qsizetype at)
{
    if (at + 7 > text.size() || text[at] != u'_' || text[at + 1] != u'x' || text[at + 6] != u'_')
        return false;
    for (qsizetype i = at + 2; i < at + 6; ++i)
        if (!isxdigit(static_cast<unsigned char>(text[i].unicode() < 0x80 ? text[i].toLatin1() : 'g')))
            return false;
    return true;
}

// Whether a text needs no replacing, escaping or cutting: no character below a space but tab and line ends,
// no surrogate (a pair is checked the long way), nothing past U+FFFD, no underscore, no more characters than a
// cell holds.
bool CarriedAsItIs(const QString& text)
{
    if (text.size() > kMaxCellText)
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x20 || u == 0x9 || u == 0xA || u == 0xD) && u != u'_' && (u < 0xD800 || u > 0xDFFF) && u < 0xFFFE;
    });
}

// Where a row's cell of column col is or would stand.
template <typename Cells>
auto CellAt(Cells& cells, int col)
{
    return std::lower_bound(cells.begin(), cells.end(), col, [](const CReportCell& cell, int c) { return cell.col < c; });
}

int TextWidth(const QString& text)
{
    int width = 0;
    for (const QChar c : text)
        width += c.unicode() >= 0x1100 ? 2 : 1;  // CJK and other wide characters
    return width;
}

// One libxlsxwriter format per distinct style, made on first use.
class FormatCache {
public:
    explicit FormatCache(lxw_workbook* workbook) : m_workbook(workbook) {}
    lxw_format* Of(const CReportStyle& style)
    {
        for (const auto& [known, format] : m_formats)
            if (known == style)
                return format;
        lxw_format* format = workbook_add_format(m_workbook);
        if (style.font)
            format_set_font_name(format, style.font->toUtf8().constData());
        if (style.bold.value_or(false))
            format_set_bold(format);
        format_set_font_size(format, style.size.value_or(11));
        if (style.fontColour)
            format_set_font_color(format, PaletteColour(*style.fontColour));
        if (style.fill) {
            format_set_pattern(format, LXW_PATTERN_SOLID);
            format_set_bg_color(format, PaletteColour(*style.fill));
        }
        format_set_align(format, style.left.value_or(false) ? LXW_ALIGN_LEFT : LXW_ALIGN_CENTER);
        format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
        if (style.text.value_or(false))
            format_set_num_format(format, "@");
        m_formats.emplace_back(style, format);
        return format;
    }

private:
    lxw_workbook* m_workbook;
    std::vector<std::pair<CReportStyle, lxw_format*>> m_formats;
};

// The format of a sheet's cell, found by the sequence of styles that reach it. Sequences seen are kept as a
// tree of style ids, each node with its format, so a cell costs a few steps down the tree and no comparing
// of styles.
class SheetFormats {
public:
    SheetFormats(FormatCache& formats, const CReportSheet& sheet) : m_formats(formats), m_sheet(sheet), m_nodes(1) {}
    lxw_format* At(const std::vector<CReportColumnStyle>& rowStyles, int col)
    {
        size_t node = 0;
        for (const CReportColumnStyle& given : rowStyles)
            if (given.Contains(col))
                node = Child(node, given.style);
        if (!m_nodes[node].format)
            m_nodes[node].format = m_formats.Of(Resolved(node));
        return m_nodes[node].format;
    }

private:
    struct Node {
        size_t parent = 0;
        int style = -1;
        std::vector<std::pair<int, size_t>> children;  // style id, node
        lxw_format* format = nullptr;
    };
    size_t Child(size_t node, int style)
    {
        for (const auto& [id, child] : m_nodes[node].children)
            if (id == style)
                return child;
        m_nodes.push_back({node, style, {}, nullptr});
        m_nodes[node].children.emplace_back(style, m_nodes.size() - 1);
        return m_nodes.size() - 1;
    }
    CReportStyle Resolved(size_t node) const
    {
        std::vector<int> path;
        for (; node != 0; node = m_nodes[node].parent)
            path.push_back(m_nodes[node].style);
        CReportStyle style;
        for (auto id = path.rbegin(); id != path.rend(); ++id)
            m_sheet.Styles()[size_t(*id)].ApplyTo(style);
        return style;
    }

    FormatCache& m_formats;
    const CReportSheet& m_sheet;
    std::vector<Node> m_nodes;
};

// A cell's text as UTF-8 in one buffer kept from cell to cell.
class Utf8Text {
public:
    const char* Of(const QString& text)
    {
        m_buffer.resize(size_t(m_encoder.requiredSpace(text.size())) + 1);
        *m_encoder.appendToBuffer(m_buffer.data(), text) = '\0';
        return m_buffer.data();
    }

private:
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};  // each text stands alone
    std::vector<char> m_buffer;
};

bool InMerge(const CReportSheet& sheet, int row, int col)
{
    return std::any_of(sheet.Merges().begin(), sheet.Merges().end(), [&](const CReportRange& r) { return r.Contains(row, col); });
}

// Rows are written in order and let go as the next begins, their texts kept in the sheet itself rather than
// in a table of shared strings, unless a merge spans rows (its blank cells would run ahead of the rows beside
// it), a text holds an escaped underscore (some readers undo the escape only in shared strings) or the
// workbook has more sheets than kRowOrderSheets (each such sheet holds a temporary file open until the
// workbook closes).
constexpr size_t kRowOrderSheets = 64;

bool RowsInOrder(const std::vector<CReportSheet>& sheets)
{
    return sheets.size() <= kRowOrderSheets && std::none_of(sheets.begin(), sheets.end(), [](const CReportSheet& sheet) {
               return sheet.HasEscapedText() || std::any_of(sheet.Merges().begin(), sheet.Merges().end(),
                                                            [](const CReportRange& r) { return r.lastRow > r.firstRow; });
           });
}

// Writes a sheet row by row.
class SheetWriter {
public:
    SheetWriter(lxw_worksheet* worksheet, FormatCache& formats, const CReportSheet& sheet)
        : m_worksheet(worksheet), m_sheet(sheet), m_formats(formats, sheet)
    {
    }
    bool Write()
    {
        if (const auto height = m_sheet.DefaultRowHeight())
            worksheet_set_default_row(m_worksheet, *height, LXW_FALSE);
        for (const auto& [col, width] : m_sheet.ColumnWidths())
            worksheet_set_column(m_worksheet, lxw_col_t(col - 1), lxw_col_t(col - 1), width, nullptr);
        bool ok = true;
        for (int row = 1; row <= LastRow(); ++row)
            ok &= WriteRow(row);
        return ok;
    }

private:
    // The last row with cells, a style of its own, a height or the start of a merge.
    int LastRow() const
    {
        int last = std::max(m_sheet.RowCount(), m_sheet.RowHeights().empty() ? 0 : m_sheet.RowHeights().rbegin()->first);
        for (const CReportRange& merge : m_sheet.Merges())
            last = std::max(last, merge.firstRow);
        return last;
    }
    bool WriteRow(int row)
    {
        bool ok = true;
        if (const auto height = m_sheet.RowHeights().find(row); height != m_sheet.RowHeights().end())
            ok &= worksheet_set_row(m_worksheet, lxw_row_t(row - 1), height->second, nullptr) == LXW_NO_ERROR;
        m_sheet.RowStyles(row, m_rowStyles);
        for (const CReportRange& merge : m_sheet.Merges())
            if (merge.firstRow == row)
                ok &= WriteMerge(merge);
        if (row > m_sheet.RowCount())
            return ok;
        for (const CReportCell& cell : m_sheet.RowCells(row))
            if (!InMerge(m_sheet, row, cell.col))
                ok &= worksheet_write_string(m_worksheet, lxw_row_t(row - 1), lxw_col_t(cell.col - 1),
                                             m_utf8.Of(cell.text), m_formats.At(m_rowStyles, cell.col)) == LXW_NO_ERROR;
        return ok;
    }
    bool WriteMerge(const CReportRange& merge)
    {
        const char* text = m_utf8.Of(m_sheet.Text(merge.firstRow, merge.firstCol));
        lxw_format* format = m_formats.At(m_rowStyles, merge.firstCol);
        if (merge.lastCol > merge.firstCol || merge.lastRow > merge.firstRow)
            return worksheet_merge_range(m_worksheet, lxw_row_t(merge.firstRow - 1), lxw_col_t(merge.firstCol - 1),
                                         lxw_row_t(merge.lastRow - 1), lxw_col_t(merge.lastCol - 1), text, format) == LXW_NO_ERROR;
        return worksheet_write_string(m_worksheet, lxw_row_t(merge.firstRow - 1), lxw_col_t(merge.firstCol - 1), text,
                                      format) == LXW_NO_ERROR;
    }

    lxw_worksheet* m_worksheet;
    const CReportSheet& m_sheet;
    SheetFormats m_formats;
    Utf8Text m_utf8;
    std::vector<CReportColumnStyle> m_rowStyles;
};

}  // namespace

void CReportStyle::ApplyTo(CReportStyle& cell) const
{
    const auto take = [](auto& to, const auto& from) {
        if (from)
            to = from;
    };
    take(cell.font, font);
    take(cell.bold, bold);
    take(cell.size, size);
    take(cell.fontColour, fontColour);
    take(cell.fill, fill);
    take(cell.left, left);
    take(cell.text, text);
}

CReportSheet::Row& CReportSheet::RowAt(int row)
{
    Q_ASSERT(row >= 1);
    if (size_t(row) > m_rows.size())
        m_rows.resize(size_t(row));
    return m_rows[size_t(row - 1)];
}

void CReportSheet::Write(int row, int col, const QString& text)
{
    bool cut = false, escaped = false;
    QString stored = WorkbookCellText(text, &cut, &escaped);
    if (cut)
        m_cutCells.emplace_back(row, col);
    m_escapedText = m_escapedText || escaped;
    std::vector<CReportCell>& cells = RowAt(row).cells;
    if (cells.empty() && row > 1)
        cells.reserve(m_rows[size_t(row - 2)].cells.size());  // mostly as wide as the row above
    // Rows are mostly written left to right.
    const auto at = cells.empty() || cells.back().col < col ? cells.end() : CellAt(cells, col);
    if (at != cells.end() && at->col == col)
        at->text = std::move(stored);
    else
        cells.insert(at, {col, std::move(stored)});
}

QString CReportSheet::Text(int row, int col) const
{
    if (row < 1 || row > RowCount())
        return {};
    const std::vector<CReportCell>& cells = RowCells(row);
    const auto at = CellAt(cells, col);
    return at != cells.end() && at->col == col ? at->text : QString();
}

int CReportSheet::StyleId(const CReportStyle& style)
{
    const auto known = std::find(m_distinctStyles.begin(), m_distinctStyles.end(), style);
    if (known != m_distinctStyles.end())
        return int(known - m_distinctStyles.begin());
    m_distinctStyles.push_back(style);
    return int(m_distinctStyles.size() - 1);
}

void CReportSheet::Style(const CReportRange& range, const CReportStyle& style)
{
    GivenStyle given{m_nextOrder++, range, StyleId(style)};
    if (range.firstRow == range.lastRow)
        RowAt(range.firstRow).styles.push_back(given);
    else
        m_styles.push_back(given);
}

void CReportSheet::RowStyles(int row, std::vector<CReportColumnStyle>& styles) const
{
    // Both lists are in the order the styles were given; merged, the later one wins.
    static const std::vector<GivenStyle> none;
    const std::vector<GivenStyle>& own = row >= 1 && row <= RowCount() ? m_rows[size_t(row - 1)].styles : none;
    styles.clear();
    auto a = m_styles.begin();
    auto b = own.begin();
    while (a != m_styles.end() || b != own.end()) {
        const bool takeA = b == own.end() || (a != m_styles.end() && a->order < b->order);
        const GivenStyle& given = takeA ? *a++ : *b++;
        if (row >= given.range.firstRow && row <= given.range.lastRow)
            styles.push_back({given.range.firstCol, given.range.lastCol, given.style});
    }
}

void CReportSheet::AutoFit()
{
    m_columnWidths.clear();
    for (int row = 1; row <= RowCount(); ++row)
        for (const CReportCell& cell : RowCells(row))
            if (!InMerge(*this, row, cell.col))
                m_columnWidths[cell.col] = std::max(m_columnWidths[cell.col], double(TextWidth(cell.text) + 2));
}

QString WorkbookCellText(const QString& text, bool* cut, bool* escaped)
{
    if (escaped)
        *escaped = false;
    if (cut)
        *cut = false;
    if (CarriedAsItIs(text))
        return text;
    static const QString escapedUnderscore = QStringLiteral("_x005F_");
    QString out;
    qsizetype characters = 0;  // as the workbook counts them: code points
    qsizetype i = 0;
    while (i < text.size()) {
        char32_t c = text[i].unicode();
        qsizetype width = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            width = 2;
        }
        const bool escape = IsEscapeAt(text, i);
        const qsizetype count = escape ? escapedUnderscore.size() : 1;
        if (characters + count > kMaxCellText)
            break;
        if (escape) {
            out += escapedUnderscore;
            if (escaped)
                *escaped = true;
        }
        else if (!XmlCarries(c))
            out += QChar(0xFFFD);
        else
            out += text.mid(i, width);
        characters += count;
        i += width;
    }
    if (cut)
        *cut = i < text.size();
    return out;
}

QString ColumnLetters(int col)
{
    QString letters;
    for (; col > 0; col = (col - 1) / 26)
        letters.prepend(QChar(u'A' + (col - 1) % 26));
    return letters;
}

unsigned PaletteColour(int index) { return index >= 1 && index <= 56 ? kPalette[index - 1] : 0; }

bool CReportWorkbook::Save(const QString& path, QString* error) const
{
    const QFileInfo target(path);
    std::unique_ptr<QFile> partial = sys::createUniqueFile(target.absolutePath(), QStringLiteral(".report-"), QStringLiteral(".xlsx"));
    if (!partial) {
        if (error)
            *error = QStringLiteral("cannot create a file in %1").arg(QDir::toNativeSeparators(target.absolutePath()));
        return false;
    }
    const QString temporary = partial->fileName();
    partial->close();
    lxw_workbook_options options{};
    options.constant_memory = RowsInOrder(m_sheets);
    lxw_workbook* workbook = workbook_new_opt(QFile::encodeName(temporary).constData(), &options);
    bool ok = workbook != nullptr;
    if (workbook) {
        FormatCache formats(workbook);
        for (const CReportSheet& sheet : m_sheets) {
            lxw_worksheet* worksheet = workbook_add_worksheet(workbook, sheet.Name().toUtf8().constData());
            ok &= worksheet && SheetWriter(worksheet, formats, sheet).Write();
        }
        ok &= workbook_close(workbook) == LXW_NO_ERROR;
    }
    // The workbook takes its name only when complete, and never replaces a file that took the name meanwhile.
    const QString name = target.fileName();
    ok = ok && !sys::moveToFreeName(temporary, target.absolutePath(), [&name](int attempt) {
                   return attempt == 0 ? name : QString();
               }).isEmpty();
    QFile::remove(temporary);
    if (!ok && error)
        *error = QStringLiteral("cannot write %1").arg(QDir::toNativeSeparators(path));
    return ok;
}
