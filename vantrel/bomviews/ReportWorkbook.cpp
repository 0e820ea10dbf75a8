#include "vantrel/bomviews/ReportWorkbook.h"

#include "platform/system/AtomicFile.h"
#include "vantrel/print/PrintRun.h"

#include <QDir>
#include <QFileInfo>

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

bool InMerge(const CReportSheet& sheet, int row, int col)
{
    return std::any_of(sheet.Merges().begin(), sheet.Merges().end(), [&](const CReportRange& r) { return r.Contains(row, col); });
}

bool WriteSheet(lxw_workbook* workbook, FormatCache& formats, const CReportSheet& sheet)
{
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, sheet.Name().toUtf8().constData());
    if (!worksheet)
        return false;
    if (const auto height = sheet.DefaultRowHeight())
        worksheet_set_default_row(worksheet, *height, LXW_FALSE);
    for (const auto& [row, height] : sheet.RowHeights())
        worksheet_set_row(worksheet, lxw_row_t(row - 1), height, nullptr);
    for (const auto& [col, width] : sheet.ColumnWidths())
        worksheet_set_column(worksheet, lxw_col_t(col - 1), lxw_col_t(col - 1), width, nullptr);
    bool ok = true;
    for (const CReportRange& merge : sheet.Merges()) {
        const QByteArray text = sheet.Text(merge.firstRow, merge.firstCol).toUtf8();
        lxw_format* format = formats.Of(sheet.StyleAt(merge.firstRow, merge.firstCol));
        if (merge.lastCol > merge.firstCol || merge.lastRow > merge.firstRow)
            ok &= worksheet_merge_range(worksheet, lxw_row_t(merge.firstRow - 1), lxw_col_t(merge.firstCol - 1),
                                        lxw_row_t(merge.lastRow - 1), lxw_col_t(merge.lastCol - 1), text.constData(),
                                        format) == LXW_NO_ERROR;
        else
            ok &= worksheet_write_string(worksheet, lxw_row_t(merge.firstRow - 1), lxw_col_t(merge.firstCol - 1),
                                         text.constData(), format) == LXW_NO_ERROR;
    }
    for (const auto& [place, text] : sheet.Cells())
        if (!InMerge(sheet, place.first, place.second))
            ok &= worksheet_write_string(worksheet, lxw_row_t(place.first - 1), lxw_col_t(place.second - 1),
                                         text.toUtf8().constData(),
                                         formats.Of(sheet.StyleAt(place.first, place.second))) == LXW_NO_ERROR;
    return ok;
}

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

void CReportSheet::Write(int row, int col, const QString& text)
{
    bool cut = false;
    m_cells[{row, col}] = WorkbookCellText(text, &cut);
    if (cut)
        m_cutCells.emplace_back(row, col);
}

QString CReportSheet::Text(int row, int col) const
{
    const auto found = m_cells.find({row, col});
    return found == m_cells.end() ? QString() : found->second;
}

void CReportSheet::Style(const CReportRange& range, const CReportStyle& style)
{
    GivenStyle given{m_nextOrder++, range, style};
    if (range.firstRow == range.lastRow)
        m_rowStyles[range.firstRow].push_back(std::move(given));
    else
        m_styles.push_back(std::move(given));
}

CReportStyle CReportSheet::StyleAt(int row, int col) const
{
    // Both lists are in the order the styles were given; merged, the later one wins.
    static const std::vector<GivenStyle> none;
    const auto found = m_rowStyles.find(row);
    const std::vector<GivenStyle>& own = found == m_rowStyles.end() ? none : found->second;
    CReportStyle style;
    auto a = m_styles.begin();
    auto b = own.begin();
    while (a != m_styles.end() || b != own.end()) {
        const bool takeA = b == own.end() || (a != m_styles.end() && a->order < b->order);
        const GivenStyle& given = takeA ? *a++ : *b++;
        if (given.range.Contains(row, col))
            given.style.ApplyTo(style);
    }
    return style;
}

void CReportSheet::AutoFit()
{
    m_columnWidths.clear();
    for (const auto& [place, text] : m_cells)
        if (!InMerge(*this, place.first, place.second))
            m_columnWidths[place.second] = std::max(m_columnWidths[place.second], double(TextWidth(text) + 2));
}

QString WorkbookCellText(const QString& text, bool* cut)
{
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
        if (escape)
            out += escapedUnderscore;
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
    lxw_workbook* workbook = workbook_new(QFile::encodeName(temporary).constData());
    bool ok = workbook != nullptr;
    if (workbook) {
        FormatCache formats(workbook);
        for (const CReportSheet& sheet : m_sheets)
            ok &= WriteSheet(workbook, formats, sheet);
        ok &= workbook_close(workbook) == LXW_NO_ERROR;
    }
    ok = ok && CPrintRun::MoveOutputFile(temporary, path);
    QFile::remove(temporary);
    if (!ok && error)
        *error = QStringLiteral("cannot write %1").arg(QDir::toNativeSeparators(path));
    return ok;
}
