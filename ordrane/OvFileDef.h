#pragma once
// The definition document of DEF and GXK files: the cells, column heads, summaries and rolling middle area
// of one or more printed cards, as the line-oriented text of those files holds them. A DEF file is the body
// of one table; a GXK file frames several tables with "BEGIN:TABLE" and "END:TABLE". Files are GBK; writers
// end lines with CR LF, readers accept LF or CR LF.
#include "ordrane/OrdraneExport.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdio>

class COvDefBlock;
class COvDefTable;
class COvDefTemplate;

// One table of a document.
class ORDRANE_EXPORT PAGE_TABLE_INFORMATION {
public:
    explicit PAGE_TABLE_INFORMATION(int state = 1) : nState(state) {}

    // Only a state of 2 or 3 changes: 2 on, 3 off; true when it changed.
    bool SetPageState(bool on);

    int nState;
    float fOffsetX = 0;  // the table's origin: file coordinates are relative to it
    float fOffsetY = 0;
    float fValue3 = 0;   // kept and written back
    float fValue4 = 0;
    QString strFileName;
    QString strCaption;
    char cType = 49;  // 1 process card, 2 operation card or document page, 3 attached page, 4 cover
    int nIndex = -1;
    int nFirstCell = 0;
    int nCellCount = 0;
    int nFirstBlock = 0;
    int nBlockCount = 0;
    int nFirstSummary = 0;
    int nSummaryCount = 0;
    QString strLineW;
    QString strLineWUpper;
};

// One cell, grid column or virtual column.
class ORDRANE_EXPORT TABLE_BIANHAO {
public:
    bool IsCommonCell() const { return nCellProperty == 0; }
    bool IsTotalPageCell() const { return nCellProperty == 1; }
    bool IsPageNOCell() const { return nCellProperty == 2; }
    bool IsTotalYeCiCell() const { return nCellProperty == 3; }
    bool IsYeCiCell() const { return nCellProperty == 4; }
    bool IsValid() const { return !strName.isEmpty(); }

    QString strName;
    QString strCaption;
    QString strRsNode;
    QString strRsField;
    int nDataType = 0;  // 0 text, 1 number, 2 date, 3 real
    QString strDefault;
    int nPrecision = 0;
    int nAllowNull = 1;
    int nEditKind = 1;  // 0 list, 1 entry, 2 formula, 4 script
    QString strListText;
    QString strSpare;
    int nEditable = 1;
    short sVirtual = 0;
    float fVirtualWidth = 0;
    int nVirtualGroupHead = 0;
    int nVirtualAfterCol = 0;
    int nVirtualSeq = 0;
    int nCellProperty = 0;  // 0 ordinary, 1 total pages, 2 page number, 3 total sequence, 4 sequence
    QString strFont;
    float fFontHeight = 0;
    float fFontWidth = 0;
    float fFontGap = 0;
    float fRowGap = 0;
    unsigned int nGaps = 0;
    char cOrders = 0;
    int nPrintMode = 1;
    QString strPrintChar;
    char cOverflow = 0;
    int nNewLine = 1;
    int nCharAdjust = 0;
    char cExtraByte = 10;
    QString strLibFile;
    char cContentSegment = 0;
    int nBomFieldLength = 0;
    QString strBomFieldName;
    float fLeft = 0;
    float fBottom = 0;
    float fRight = 0;
    float fTop = 0;
    char cAreaKind = 'p';  // 'p' table or grid, 'c' public cell group, 'g' cell group of type 2
    unsigned char byBlockNo = 0;  // 1-253 block head number; 0 and 254 none; 255 virtual middle column
    int nOwnerPage = 0;
    int nExtraCode = 180;
    QString strInfo;
    QString strLineC;
};

// One column head of a grid. Assignment keeps the target's repeat links; copying takes all four.
class ORDRANE_EXPORT TABLE_BLOCK_HEAD {
public:
    TABLE_BLOCK_HEAD() = default;
    TABLE_BLOCK_HEAD(const TABLE_BLOCK_HEAD&) = default;
    TABLE_BLOCK_HEAD& operator=(const TABLE_BLOCK_HEAD& other);

    float fLeft = 0;
    float fTop = 0;
    float fRight = 0;
    float fBottom = 0;
    float fRowHeight = 0;
    int nRows = 0;
    unsigned char cNext = 255;  // 255: none
    unsigned char cPrev = 255;
    unsigned char cNextRepeat = 255;
    unsigned char cPrevRepeat = 255;
    int nOwnerPage = 0;
    int nSpare = 0;
    QString strName;
};

struct TABLE_SUMMARY_HEAD {
    int nKey = 0;  // low 8 bits the cell index (the block number for a grid column); bit 8 a grid column
    int nFirstString = 0;
    int nStringCount = 0;
    int nOwnerPage = 0;
};

// The rolling middle area of a process card.
struct TABLE_MIDDLE_HEAD {
    float fLeft = 0;
    float fTop = 0;
    float fRight = 0;
    float fBottom = 0;
    float fRowHeight = 8.0f;
    int nRows = 20;
    char cKind = 'n';
    char cYLetter = 'n';
    int nRepeat = 1;
    float fRepeatGap = 0;
    int nPage = 0;
    char bVirtualCols = 1;
    float fTitleHeight = 10.0f;
};

struct TABLE_GROUP_HEAD {
    int nValue1 = 0;
    int nValue2 = 0;
    float fValue = 0;
    QString strText;
};

struct TABLE_VIRTUAL_COL {
    int nAfterCol = 0;
    int nSeq = 0;
    int nGroupHead = 0;
    float fWidth = 0;
    QString strCaption;
    QString strName;
    QString strLibFile;
    char cContentSegment = 0;
    QString strSecondText;
    int nLength = 0;
    QString strRsNode;
    QString strRsField;
};

class ORDRANE_EXPORT COvFileDef {
public:
    static constexpr int kMaxMiddleAreas = 3;
    static constexpr int kMaxGroupHeads = 199;
    static constexpr int kMaxMidCols = 199;
    static constexpr int kMaxVirtualCols = 100;

    COvFileDef();
    ~COvFileDef();
    COvFileDef(const COvFileDef&) = delete;
    COvFileDef& operator=(const COvFileDef&) = delete;

    // Back to an empty document; also empties the module-wide virtual-column records. Middle areas, group
    // heads and versions keep their contents.
    void ReleaseData();
    int get_bianhao_end() const { return m_nCellCount; }
    int get_block_end() const { return m_nBlockCount; }
    // Element i of its array, numbered from 1: |i|, 0 above 30000; the array grows to i + 100 elements.
    TABLE_BIANHAO* table_bianhao_head(int i);
    TABLE_BLOCK_HEAD* table_block_head(int i);
    TABLE_SUMMARY_HEAD* table_summary_head(int i);
    QString* table_summary_string_head(int i);

    // One table of a GXK stream standing after its "BEGIN:TABLE" line. 0; -4 when its table is missing; -105
    // when the stream ends before the strings a summary line announces.
    int ReadFile_GXK(FILE* stream, char kind);
    // A DEF body into that existing table, or with table <= 0 into table 0 of kind -table (1 for 0). 0; -4
    // for a table that does not exist (nothing is read); -105 as ReadFile_GXK.
    int ReadFile_DEF(FILE* stream, int table, char kind);

    // Tables 1..m_nPageCount in the modern form (6.1.0), only those whose selection entry is not 0 when a
    // selection is given. 0; -1 when the stream refuses the text.
    int SaveFile_GXK(FILE* stream, char kind, const QList<unsigned int>* selection);
    // Tables 1..m_nPageCount in the old form (5.2.3) or, with oldFormat 0, in the version each was read in
    // (6.1.0 for a table that was not read). 0; -1 on a stream error.
    int SaveFile_GXK_InDLL(FILE* stream, char kind, int oldFormat);
    // One table's body in the modern form; table 0 is first made the whole document. 0; -4 for a table that
    // does not exist; -1 on a stream error.
    int SaveFile_DEF(FILE* stream, int table);

    // The document of one table definition, table 0 as SaveFile_DEF writes it. 0; -100 when the block heads,
    // repeats included, are more than the one-byte links can name (254).
    int SetFileInfo(COvDefTable* table);
    // The tables of a template as the tables of a GXK document (names and kinds only). 0; -10 without tables.
    int SetTableInfo(COvDefTemplate* tmpl);
    // Appends copies of cells and block heads, each owned by the given table number.
    void CopyAppend(int firstCell, int cellCount, int firstHead, int headCount, int owner);
    void GetMidColNames(QStringList* names);
    // The middle-column number of a cell name (letter case ignored); -1.
    int GetMidColNo(const QString& name);
    // The table number of a file name (".cha" added when missing, letter case ignored); -1.
    int GetTablePoint(const QString& fileName);

    QList<PAGE_TABLE_INFORMATION> m_arPages;  // element 0: a single DEF; GXK tables 1..m_nPageCount
    int m_nPageCount = 0;
    TABLE_MIDDLE_HEAD m_middle[kMaxMiddleAreas + 1];  // 1..m_nMiddleCount
    int m_nMiddleCount = 0;
    int m_nGroupHeadCount = 0;
    TABLE_GROUP_HEAD m_groupHeads[kMaxGroupHeads + 1];  // 1..m_nGroupHeadCount
    int m_nMidColCount = 0;
    int m_nMidColTotal = 0;
    int m_nMidCols[kMaxMidCols + 1] = {};  // cell index of each middle column, 1..m_nMidColTotal
    int m_bHasScriptCell = 0;
    int m_nSummaryCount = 0;
    int m_nSummaryStringCount = 0;
    QList<TABLE_BIANHAO> m_arCells;
    int m_nCellCount = 0;
    QList<TABLE_BLOCK_HEAD> m_arBlocks;
    int m_nBlockCount = 0;
    QList<TABLE_SUMMARY_HEAD> m_arSummaries;
    QStringList m_arSummaryStrings;
    char m_cKind = 'p';
    QList<unsigned int> m_arVersions;  // format version of each table (100x + 10y + z)

private:
    enum class Form { Modern, Old, Stored };
    class BodyReader;
    class Writer;
    struct RollArea;

    int readfile_defInfo(FILE* stream, int table, int isDef);
    void readGxkHeader(FILE* stream, int& table);
    void readKindLine(const QString& line, PAGE_TABLE_INFORMATION& t, int table);
    void makeup_VirtualCol(int from, int to);
    void makeup_GLBlock_VirtualCol(const PAGE_TABLE_INFORMATION& table, int from, int to);
    // Cells made from the V records after the cell count, which grows; the number of records.
    int read_VirtualCol_to_bianhao(int& cellCount);
    // Appends a cell to the middle columns while the list has room.
    void appendMidCol(int cell);
    // The heads and cells of one block of a table definition; the counter numbers the roll block's virtual
    // columns.
    int fillBlock(COvDefBlock& block, bool roll, int& virtualCounter, RollArea& area);
    void repeatBlock(const COvDefBlock& block, int repeats, int firstHead, int firstCell);
    void fillMiddleArea(COvDefBlock& roll, const RollArea& area);

    int saveFile_tableInfo(Writer& out, Form form, const QList<unsigned int>* selection);
    void saveFile_defInfo(Writer& out, int table, Form form);
    void writeCell(Writer& out, const PAGE_TABLE_INFORMATION& t, TABLE_BIANHAO& cell, int i, Form form, unsigned version);
    void writeMiddleArea(Writer& out, const PAGE_TABLE_INFORMATION& t, int table, Form form);
};

// Module-wide virtual-column records 1..g_nVirtualColCount (at most 100), shared by every document.
ORDRANE_EXPORT extern QList<TABLE_VIRTUAL_COL> g_arVirtualCols;
ORDRANE_EXPORT extern int g_nVirtualColCount;
