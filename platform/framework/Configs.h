#pragma once
// The configuration kinds. Data members are public: settings dialogs and the program read and write them
// directly. Lengths are whole tenths of a millimetre unless a comment says otherwise; flags are ints (0/1).
// Each kind tells its fields once (Fields), with the difference bit Compare sets for each.
#include "platform/framework/SettingConfig.h"

#include <QList>
#include <array>

// ---- watermark -------------------------------------------------------------------------------------------

class CWaterMarkConfig : public CSettingConfig {
    HL_DECLARE_CONFIG(CWaterMarkConfig)
public:
    void Fields(FieldVisitor& v) override;

    int m_nWaterMarkType = 0;  // 0 none, 1 picture, 2 text
    QString m_strPictureFile;
    int m_nPictureScale = 0;  // percent; 0 automatic
    int m_bWashout = 0;
    QString m_strText;
    QString m_strFontName;
    int m_nTextSize = 0;            // tenths of a millimetre; 0 automatic
    int m_crTextColor = 0x808080;   // 0x00BBGGRR
    int m_nTransparency = 76;       // 76 semi-transparent, 0 opaque
    int m_nAngle = 450;             // tenths of a degree
    int m_bTile = 0;
    int m_nRowSpacingMode = -1;     // 0-4, -1 none chosen
    QString m_strRowSpacing;
    int m_nColumnSpacingMode = -1;
    QString m_strColumnSpacing;
};

// ---- file output naming, shared by plot, PDF and DWG output ---------------------------------------------

struct CFileOutputSettings {
    void FileOutputFields(FieldVisitor& v, unsigned bit);

    int m_nFileOutputMode = 0;  // 0 one file per drawing, 1 the whole task in one file
    int m_bSpecifiedFolder = 0;
    int m_bSubFolder = 0;
    QString m_strSubFolderName;
    QString m_strTaskFileName;  // empty: the task document's title
    QString m_strNamingRule;    // empty: the drawing file's base name
    QString m_strSpecifiedFolder;
    int m_bAppendVersion = 0;
    QString m_strVersionSuffix;
    int m_bAppendTime = 0;
    int m_bOpenOutputFolder = 0;
};

// ---- layout print and plot-file settings ------------------------------------------------------------------

class CPrintSettingConfig : public CSettingConfig, public CFileOutputSettings {
    HL_DECLARE_CONFIG(CPrintSettingConfig)
public:
    // Difference bits.
    enum : unsigned { kPaperBit = 0x1, kLayoutBit = 0x2, kOutputBit = 0x4, kFileOutputBit = 0x8,
                      kWaterMarkBit = 0x10 };
    void Fields(FieldVisitor& v) override;

    int m_nUnit = 1;  // nonzero millimetres, 0 inches
    QString m_strPrinterName;
    int m_nMediaType = 1;  // single-sheet flag: 1 single sheets, 0 roll paper
    int m_nPaperMode = 0;  // 0 one paper, 1 candidate papers
    int m_nPaperSizeCode = 8;  // the driver's paper number; 256 custom size
    int m_nPaperWidth = 2970;
    int m_nPaperLength = 4200;
    int m_bPrinterCanTurn = 1;
    int m_bPlotFile = 0;
    double m_dMaxJoinLength = 3200;  // millimetres
    int m_bAutoShrink = 1;
    int m_nHorzGap = 5;  // whole millimetres
    int m_nVertGap = 5;
    int m_bAdditionalMargins = 0;
    int m_nMarginLeft = 0, m_nMarginRight = 0, m_nMarginTop = 0, m_nMarginBottom = 0;
    int m_bTrims = 0;
    int m_nTrimLeft = 0, m_nTrimRight = 0, m_nTrimTop = 0, m_nTrimBottom = 0;
    int m_nColorMode = 0;   // 0 black and white, 1 colour, 2 greyscale
    int m_nLineWidth = -50; // negative: scaled with the output; else factor x 50
    int m_nPrintQuality = 1;
    int m_nPrecision = 17;  // dots per millimetre, 10 to 50
    int m_nArrangeMode = 0; // 0 saving paper, 1 easy cutting, 2 in order
    int m_nSortOrder = 0;   // 0 none, 1 file name ascending, 2 descending
    int m_nAlignment = 0;   // 0 top left, 1 top right, 2 bottom left, 3 bottom right, 4 centre
    int m_nScaleNotation = 0;
    int m_bAppendPrinterName = 0;
    HlKeptObject<CWaterMarkConfig> m_cWaterMarkConfig;
};

// ---- PDF output settings ------------------------------------------------------------------------------------

class CPdfConvertConfig : public CSettingConfig, public CFileOutputSettings {
    HL_DECLARE_CONFIG(CPdfConvertConfig)
public:
    enum : unsigned { kPageBit = 0x1, kOutputBit = 0x4, kFileOutputBit = 0x8, kWaterMarkBit = 0x10 };
    void Fields(FieldVisitor& v) override;

    int m_nUnit = 1;
    QString m_strPrinterName;  // the PDF printer; empty means "PDFCreator"
    int m_bSpecifiedForm = 0;
    int m_nFormWidth = 2970;
    int m_nFormLength = 4200;
    int m_bPdfMargins = 0;
    int m_nPdfMarginLeft = 0, m_nPdfMarginRight = 0, m_nPdfMarginTop = 0, m_nPdfMarginBottom = 0;
    int m_bPdfTrims = 0;
    int m_nPdfTrimLeft = 0, m_nPdfTrimRight = 0, m_nPdfTrimTop = 0, m_nPdfTrimBottom = 0;
    int m_nColorMode = 0;
    int m_nLineWidth = -50;
    int m_nPrintQuality = 1;
    int m_nPrecision = 17;
    HlKeptObject<CWaterMarkConfig> m_cWaterMarkConfig;
};

// ---- candidate papers (several printers) --------------------------------------------------------------------

struct CCandidatePaper {
    void Fields(FieldVisitor& v);

    int m_nPaperId = 8;
    QString m_strPaperName;
    QString m_strPrinterName;
    int m_nWidth = 2970;
    int m_nLength = 4200;
    // Printer margins (mm): left, right, bottom, top, each for portrait [even] and landscape [odd].
    std::array<double, 8> m_dPrinterMargins{};
    double m_dAddMarginLeft = 0, m_dAddMarginRight = 0, m_dAddMarginTop = 0, m_dAddMarginBottom = 0;  // mm
    int m_nMediaType = 1;  // 0 roll paper, nonzero single sheets
    int m_bEnabled = 1;
    int m_bPrinterCanTurn = 1;

    // Usable size (mm): the paper's size less the printer margins and the additional margins.
    // turned 0: the paper as is (margin entries 0, 2 across and 4, 6 along); 1: turned (1, 3 and 5, 7).
    double GetPrintableWidth(int turned) const;
    double GetPrintableLength(int turned) const;
    void GetAdditionalMargin(double& left, double& right, double& top, double& bottom) const;
};

class CCandidatePaperList : public CSettingConfig {
    HL_DECLARE_CONFIG(CCandidatePaperList)
public:
    void Fields(FieldVisitor& v) override;

    // The enabled paper for a window of width x height mm, or -1 when none fits. A window fits a paper as it
    // stands or turned (turned only when cannotRotate is 0 or the printer can turn the paper); roll paper
    // (media type 0) has no length limit. Among the papers it fits, the one that spends the least paper on
    // it: a single sheet spends its area, a roll its width times the window's length along it; ties go to the
    // lower index. With autoShrink, a window that fits no paper goes to the paper that shrinks it least.
    int Match(double width, double height, int cannotRotate, int autoShrink) const;

    QList<CCandidatePaper> m_papers;
};

// ---- scales -----------------------------------------------------------------------------------------------

struct CDrawingProportion {
    void Fields(FieldVisitor& v);
    QString m_strName;  // "1:2"
    double m_dPaperUnits = 1;
    double m_dDrawingUnits = 1;
};

class CProportionList : public CSettingConfig {
    HL_DECLARE_CONFIG(CProportionList)
public:
    CProportionList() { Initial(); }
    void Fields(FieldVisitor& v) override;
    void Initial();  // the standard scales
    QList<CDrawingProportion> m_proportions;
};

// ---- frame sizes --------------------------------------------------------------------------------------------

struct CPredefineDrawingForm {
    void Fields(FieldVisitor& v);
    QString m_strName;
    double m_dWidth = 0;   // in the form's unit
    double m_dLength = 0;
    double m_dUnit = 25;   // 25 millimetre form, 1 inch form
    int m_nMetric = 1;     // 1 millimetres, 0 inches
};

class CPredefineDrawingFormList : public CSettingConfig {
    HL_DECLARE_CONFIG(CPredefineDrawingFormList)
public:
    CPredefineDrawingFormList() { Initial(); }
    void Fields(FieldVisitor& v) override;
    void Initial();  // the standard forms A0 to A4
    QList<CPredefineDrawingForm> m_forms;
    QString m_strSummaryFormName;  // the summary conversion form
};

// ---- information extraction ---------------------------------------------------------------------------------

struct CInforField {
    // Option word bits.
    enum : int { kKey = 0x1, kIndex = 0x4, kHidden = 0x8, kSystem = 0x10, kSignature = 0x20 };
    void Fields(FieldVisitor& v);
    QString m_strName;
    QString m_strDisplayName;
    int m_nDataType = 8;  // VARENUM; 8 text
    int m_nOptions = 0;
    double m_dLeft = 0, m_dTop = 0, m_dRight = 0, m_dBottom = 0;  // y grows upwards
};

// One table of a drawing frame: how it is found and read, and its fields. Kept by value in the
// extraction configuration's list.
class CInforTableConfig : public CSettingConfig {
    HL_DECLARE_CONFIG(CInforTableConfig)
public:
    // Flag word bits.
    enum : int { kInactive = 0x1, kAttributeTable = 0x2, kTitleBlock = 0x4, kPartsList = 0x8, kSignature = 0x10,
                 kNormalOrder = 0x20, kSegmented = 0x40 };
    void Fields(FieldVisitor& v) override;
    QString m_strName;
    int m_nFlags = kNormalOrder;
    int m_nDockPosition = 0;  // 0 lower right, 1 upper right, 3 upper left, 4 lower left
    int m_nDirection = 0;     // 0 horizontal, 1 vertical
    double m_dOffsetX = 0, m_dOffsetY = 0;
    double m_dHeaderHeight = 0, m_dRowHeight = 0;
    int m_nSegmentRows = 0;
    QList<CInforField> m_fields;
};

class CInforDiggerConfig : public CSettingConfig {
    HL_DECLARE_CONFIG(CInforDiggerConfig)
public:
    // Difference bits: a table's name (the extracted tables are renamed), where and how a table is read
    // (extraction again), what a field is (extraction again).
    enum : unsigned { kTableNameBit = 0x2, kTableLayoutBit = 0x4, kFieldBit = 0x8 };
    void Fields(FieldVisitor& v) override;
    int GetTableConfigsCount() const { return int(m_tables.size()); }
    CInforTableConfig* GetTableConfigAt(int index);
    QList<CInforTableConfig> m_tables;
};

// ---- summary tables -----------------------------------------------------------------------------------------

struct CConditionalStatement {
    void Fields(FieldVisitor& v);
    QString m_strField;  // "[name]"
    int m_nOperator = 0;  // 0 wildcard, 1 regular expression, 2 >, 3 >=, 4 <, 5 <=, 6 =
    QString m_strValue;
};

struct CUserClassifyDefine {
    void Fields(FieldVisitor& v);
    QString m_strName;
    QList<CConditionalStatement> m_conditions;
    QString m_strExpression;
};

struct CSumExpressionDefine {
    void Fields(FieldVisitor& v);
    QString m_strExpression;
};

struct CBomDefine {
    void Fields(FieldVisitor& v);
    QString m_strName;
    QString m_strSource;  // name of an information table of the extraction configuration
    CUserClassifyDefine m_cFilter;
    int m_nClassifyMode = 0;  // 0 by field content, 1 custom classes
    QString m_strClassifyField;
    QList<CUserClassifyDefine> m_userClasses;
    QList<CSumExpressionDefine> m_sumExpressions;
    QString m_strDisplayFields;
    QStringList m_keywords;
    int m_nDefaultSortField = -1;     // index among the summed table's visible fields; -1 no default sort
    int m_nDefaultSortDirection = 0;  // 0 ascending, 1 descending
};

// Saved into a named configuration as one file per definition in its sub-folder "BOMs" ("<name>.xml"),
// plus "CBOMConfig.xml" with the definitions' order.
class CBOMConfig : public CSettingConfig {
    HL_DECLARE_CONFIG(CBOMConfig)
public:
    void Fields(FieldVisitor& v) override;
    bool Load(const QString& configName) override;
    bool Save(const QString& configName) const override;
    // The definition of that exact name; null when there is none.
    const CBomDefine* GetBomDefineFromName(const QString& name) const;
    // The file a definition of that name would be saved to in the named configuration, when a file there
    // holds no definition that can be read (saving would replace it); else empty.
    static QString UnreadableDefinitionFile(const QString& configName, const QString& defineName);
    QList<CBomDefine> m_bomDefines;
};

// ---- the format plug-ins' configurations -----------------------------------------------------------------

class CDwgSettingConfig : public CSettingConfig {
    HL_DECLARE_CONFIG(CDwgSettingConfig)
public:
    // Bit 0x4: the drawings must be loaded again for the change to show.
    enum : unsigned { kDisplayBit = 0x1, kReloadBit = 0x4 };
    void Fields(FieldVisitor& v) override;
    QString m_strFontFolder;      // extra shape and font files
    QString m_strSubstituteFont;  // used for fonts that are not found
    QString m_strFrameLayers;     // layers searched for frames, ';'-separated; empty: all
    QString m_strPlotStyleFile;   // plot style table applied to the drawings
    double m_dBindingEdgeWidth = 25;  // mm, used to recognise the scale from the frame
    int m_bUseLineWeight = 1;
};

class CDwgOutputConfig : public CSettingConfig, public CFileOutputSettings {
    HL_DECLARE_CONFIG(CDwgOutputConfig)
public:
    void Fields(FieldVisitor& v) override;
};

class CPdfSettingConfig : public CSettingConfig {
    HL_DECLARE_CONFIG(CPdfSettingConfig)
public:
    void Fields(FieldVisitor& v) override;
    int m_nResolution = 150;  // dots per inch of page previews
    int m_bEachPageIsDrawing = 1;
};

class CPltSettingConfig : public CSettingConfig {
    HL_DECLARE_CONFIG(CPltSettingConfig)
public:
    void Fields(FieldVisitor& v) override;
    int m_bRotate = 0;           // turn plot files by 90 degrees when reading
    double m_dUnitsPerMm = 40;   // plotter units per millimetre
    int m_bNoRotate = 0;         // the layout never turns the plug-in's drawings
};
