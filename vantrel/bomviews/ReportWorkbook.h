#pragma once
// A spreadsheet report as it is laid out: sheets of cell texts, styles given to ranges in order (a later one
// wins where they overlap), merged ranges, row heights, a default row height and column widths. Save writes
// it as an .xlsx workbook.
#include <QString>

#include <map>
#include <optional>
#include <vector>

// Sheet rows and columns count from 1.
struct CReportRange {
    int firstRow, firstCol, lastRow, lastCol;
    static CReportRange All() { return {1, 1, 1 << 20, 1 << 14}; }
    bool Contains(int row, int col) const { return row >= firstRow && row <= lastRow && col >= firstCol && col <= lastCol; }
};

// What a range gives its cells; an unset member leaves the cell as it was.
struct CReportStyle {
    std::optional<QString> font;
    std::optional<bool> bold;
    std::optional<int> size;
    std::optional<int> fontColour;  // palette index of the spreadsheet program's default palette
    std::optional<int> fill;        // palette index
    std::optional<bool> left;       // left-aligned; else centred
    std::optional<bool> text;       // number format "@"
    void ApplyTo(CReportStyle& cell) const;
    bool operator==(const CReportStyle&) const = default;
};

// A written cell of a sheet row.
struct CReportCell {
    int col;
    QString text;
};

// A style given to some columns of a row; style indexes the sheet's Styles().
struct CReportColumnStyle {
    int firstCol, lastCol, style;
    bool Contains(int col) const { return col >= firstCol && col <= lastCol; }
};

class CReportSheet {
public:
    explicit CReportSheet(QString name) : m_name(std::move(name)) {}
    const QString& Name() const { return m_name; }

    // The text as a workbook cell can carry it (WorkbookCellText); a cut cell is remembered.
    void Write(int row, int col, const QString& text);
    // The cells whose text was cut to a cell's length.
    const std::vector<std::pair<int, int>>& CutCells() const { return m_cutCells; }
    // Whether a cell's text holds an escaped underscore.
    bool HasEscapedText() const { return m_escapedText; }
    QString Text(int row, int col) const;
    void Style(const CReportRange& range, const CReportStyle& style);
    void Merge(const CReportRange& range) { m_merges.push_back(range); }
    void SetRowHeight(int row, double height) { m_rowHeights[row] = height; }
    void SetDefaultRowHeight(double height) { m_defaultRowHeight = height; }
    // Every column as wide as its longest text (a CJK character counts double).
    void AutoFit();

    // The last row that holds a cell or was given a style of its own.
    int RowCount() const { return int(m_rows.size()); }
    // The cells of a row (1 to RowCount()) in column order.
    const std::vector<CReportCell>& RowCells(int row) const { return m_rows[size_t(row - 1)].cells; }
    // The styles that reach a row, in the order they were given (a later one wins where they overlap).
    void RowStyles(int row, std::vector<CReportColumnStyle>& styles) const;
    // The distinct styles given, as RowStyles names them.
    const std::vector<CReportStyle>& Styles() const { return m_distinctStyles; }
    const std::vector<CReportRange>& Merges() const { return m_merges; }
    const std::map<int, double>& RowHeights() const { return m_rowHeights; }
    std::optional<double> DefaultRowHeight() const { return m_defaultRowHeight; }
    const std::map<int, double>& ColumnWidths() const { return m_columnWidths; }

private:
    struct GivenStyle {
        int order;
        CReportRange range;
        int style;
    };
    // A row's cells and the styles given to it alone; styles of several rows are kept in m_styles.
    struct Row {
        std::vector<CReportCell> cells;
        std::vector<GivenStyle> styles;
    };
    Row& RowAt(int row);
    int StyleId(const CReportStyle& style);

    QString m_name;
    std::vector<Row> m_rows;
    std::vector<std::pair<int, int>> m_cutCells;
    bool m_escapedText = false;
    std::vector<CReportStyle> m_distinctStyles;
    std::vector<GivenStyle> m_styles;
    int m_nextOrder = 0;
    std::vector<CReportRange> m_merges;
    std::map<int, double> m_rowHeights;
    std::optional<double> m_defaultRowHeight;
    std::map<int, double> m_columnWidths;
};

// A cell holds at most this many characters.
constexpr qsizetype kMaxCellText = 32767;
// The text as a cell stores it: characters XML cannot carry (controls but tab and line ends, NUL, U+FFFE,
// U+FFFF, lone surrogates) become U+FFFD, text that reads as an escape (_xHHHH_) is escaped itself, and the
// whole is cut to kMaxCellText characters (*cut tells; *escaped tells whether an escape was written).
QString WorkbookCellText(const QString& text, bool* cut = nullptr, bool* escaped = nullptr);

// The letters of a sheet column: A to Z, then AA, AB ...
QString ColumnLetters(int col);
// RGB (0xRRGGBB) of a palette index of the spreadsheet program's default palette (1 to 56; others black).
unsigned PaletteColour(int index);

class CReportWorkbook {
public:
    std::vector<CReportSheet> m_sheets;
    // Writes the workbook to path through a temporary file in the same folder, renamed only when complete and
    // never over an existing file; false (error set, nothing left behind) when any step fails.
    bool Save(const QString& path, QString* error) const;
};
