#pragma once
// The layout and output option groups of the page settings dialog (338) and its PDF (1400) and PLT (1399)
// pages as widgets named by their control ids, on the rules of OutputOptions.h. Each group opens from a
// settings object, shows its lengths again when the unit changes and writes what it holds back on OK.
#include "platform/framework/Configs.h"
#include "vantrel/settings/LengthEdit.h"

#include <QGroupBox>
#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QToolButton;

// ---- units -----------------------------------------------------------------------------------------------

// The unit buttons 1152 "公制" and 1153 "英制"; onChosen runs on a click.
class CUnitButtons : public QWidget {
public:
    enum { IDC_MM = 1152, IDC_INCH = 1153 };
    explicit CUnitButtons(std::function<void(bool mm)> onChosen);
    void Show(bool mm);

private:
    QRadioButton* m_mm;
    QRadioButton* m_inch;
};

// ---- colour, quality, precision, line width ---------------------------------------------------------------

struct RenderOptions {
    int colourMode = 0;
    int lineWidth = -50;
    int quality = 1;
    int precision = 17;
};

template <class Config>
RenderOptions RenderOptionsOf(const Config& config)
{
    return {config.m_nColorMode, config.m_nLineWidth, config.m_nPrintQuality, config.m_nPrecision};
}

template <class Config>
void PutRenderOptions(const RenderOptions& options, Config& config)
{
    config.m_nColorMode = options.colourMode;
    config.m_nLineWidth = options.lineWidth;
    config.m_nPrintQuality = options.quality;
    config.m_nPrecision = options.precision;
}

struct RenderIds {
    std::array<int, 3> colour;     // black and white, colour, greyscale
    int quality;                   // combo
    int step;                      // the precision step text
    std::array<int, 3> precision;  // 高, 中, 低
    std::array<int, 4> lineWidth;  // automatic, fixed, factor edit, slider
};

namespace renderids {
inline constexpr RenderIds kPrint{{1195, 1196, 1197}, 1200, 1202, {1203, 1204, 1205}, {1207, 1208, 1209, 1210}};
inline constexpr RenderIds kPdf{{1257, 1258, 1259}, 1262, 1264, {1265, 1266, 1267}, {1269, 1270, 1271, 1272}};
}  // namespace renderids

class CRenderOptionsGroup : public QWidget {
public:
    explicit CRenderOptionsGroup(const RenderIds& ids);

    void Load(const RenderOptions& options, bool mm);
    void SetUnit(bool mm);
    RenderOptions Values() const;

private:
    QGroupBox* BuildColour(const RenderIds& ids);
    QGroupBox* BuildQuality(const RenderIds& ids);
    QGroupBox* BuildPrecision(const RenderIds& ids);
    QGroupBox* BuildLineWidth(const RenderIds& ids);
    void ShowLineWidth(bool automatic);
    void ShowPrecision();

    RenderOptions m_options;
    bool m_mm = true;
    std::array<QRadioButton*, 3> m_colour{};
    QComboBox* m_quality = nullptr;
    QLabel* m_step = nullptr;
    std::array<QRadioButton*, 3> m_precision{};
    QRadioButton* m_automatic = nullptr;
    QRadioButton* m_fixed = nullptr;
    QLineEdit* m_factor = nullptr;
    QSlider* m_slider = nullptr;
};

// ---- four lengths: top, bottom, left, right ---------------------------------------------------------------

struct SideLengths {
    int top = 0, bottom = 0, left = 0, right = 0;  // tenths of a millimetre
    bool operator==(const SideLengths&) const = default;
};

// Four length fields, each with a unit label named id + 1 (unnamed when unitLabels is false).
class CSideLengthFields : public QWidget {
public:
    // ids: top, bottom, left, right.
    CSideLengthFields(std::array<int, 4> ids, LengthFormat format, CLengthEdit::StoreRule store,
                      bool unitLabels = true);

    void Show(const SideLengths& lengths, bool mm);
    void SetUnit(bool mm);
    SideLengths Stored() const;
    bool Millimetres() const;

private:
    std::array<CLengthEdit*, 4> m_fields{};
    std::array<QLabel*, 4> m_units{};
};

QString UnitText(bool mm);  // "mm" or "inch"

// The print-range insets of either settings object.
SideLengths PrintInsetsOf(const CPrintSettingConfig& print);
void PutPrintInsets(const SideLengths& insets, CPrintSettingConfig& print);
SideLengths PdfInsetsOf(const CPdfConvertConfig& pdf);
void PutPdfInsets(const SideLengths& insets, CPdfConvertConfig& pdf);

// ---- print layout: maximum length, shrink, gaps ------------------------------------------------------------

class CPrintLayoutGroup : public QGroupBox {
public:
    // withMaxLength: dialog 338 has the maximum layout length, the PLT page has not.
    explicit CPrintLayoutGroup(bool withMaxLength);

    void Load(const CPrintSettingConfig& print, bool mm);
    void SetUnit(bool mm);
    void Store(CPrintSettingConfig& print) const;

private:
    QWidget* BuildGap(int id, int spinId, CLengthEdit*& edit);
    void Step(CLengthEdit* gap, bool up);

    CLengthEdit* m_maxLength = nullptr;
    QLabel* m_maxUnit = nullptr;
    QLabel* m_maxNote = nullptr;
    QCheckBox* m_shrink = nullptr;
    CLengthEdit* m_horzGap = nullptr;
    CLengthEdit* m_vertGap = nullptr;
    QLabel* m_horzUnit = nullptr;
    QLabel* m_vertUnit = nullptr;
};

// ---- the print face's margins and print-range inset, which share one place ------------------------------

struct MarginIds {
    int insetCheck;   // 1533 (dialog 338), 1055 (PLT page)
    int insetButton;  // 1534, 1056
};

class CPrintMarginGroup : public QWidget {
public:
    CPrintMarginGroup(MarginIds ids, CSideLengthFields* insets, LengthFormat format);

    void Load(const CPrintSettingConfig& print, bool mm);
    void SetUnit(bool mm);
    // Margins and their flag, the inset flag; the insets are the host's (their fields may be shared).
    void Store(CPrintSettingConfig& print) const;
    // The margins typed are ones a page can hold; else a message says so and false.
    bool MarginsFit() const;
    // Takes the inset fields back into their place in this group.
    void PlaceInsets();
    // 1532: the additional margins; else the print-range inset.
    void ShowMargins(bool margins);
    bool MarginsShown() const { return m_marginsShown; }
    // With several printers the margins do not apply.
    void SetSinglePrinter(bool single);

private:
    void UpdateEnabled();

    CSideLengthFields* m_insets;
    QPushButton* m_marginButton;
    QPushButton* m_insetButton;
    QCheckBox* m_marginCheck;
    QCheckBox* m_insetCheck;
    CSideLengthFields* m_margins;
    QWidget* m_marginPage;
    QWidget* m_insetPage;
    bool m_marginsShown = true;
    bool m_single = true;
};

// ---- PDF: margins and print-range inset --------------------------------------------------------------------

class CPdfLayoutGroup : public QGroupBox {
public:
    // marginStore: whole millimetres in dialog 338, tenths on the PDF page.
    CPdfLayoutGroup(CSideLengthFields* insets, CLengthEdit::StoreRule marginStore, LengthFormat marginFormat);

    void Load(const CPdfConvertConfig& pdf, bool mm);
    void SetUnit(bool mm);
    // Margins and their flag, the inset flag; the insets are the host's.
    void Store(CPdfConvertConfig& pdf) const;
    // The margins typed are ones a page can hold; else a message says so and false.
    bool MarginsFit() const;
    void PlaceInsets();

private:
    void UpdateEnabled();

    CSideLengthFields* m_insets;
    QCheckBox* m_marginCheck;
    QCheckBox* m_insetCheck;
    CSideLengthFields* m_margins;
    QWidget* m_insetSlot;
};

// ---- PDF: page size ----------------------------------------------------------------------------------------

class CPdfSizeGroup : public QGroupBox {
public:
    CPdfSizeGroup();
    void Load(const CPdfConvertConfig& pdf);
    void Store(CPdfConvertConfig& pdf) const;

private:
    QRadioButton* m_specified;
    QRadioButton* m_original;
    QComboBox* m_sizes;
};

// ---- PDF: one file per drawing or per task, folder and name ---------------------------------------------------

class CPdfOutputGroup : public QGroupBox {
public:
    CPdfOutputGroup();
    void Load(const CPdfConvertConfig& pdf);
    void Store(CPdfConvertConfig& pdf) const;

private:
    void ShowPerTask(bool perTask);
    void ShowFolderMode();
    void Browse();

    QRadioButton* m_perDrawing;
    QRadioButton* m_perTask;
    QListWidget* m_folderModes;
    QLabel* m_subFolderLabel;
    QLineEdit* m_subFolder;
    QPushButton* m_browse;
    QLineEdit* m_folder;
    QLabel* m_fileNameLabel;
    QComboBox* m_fileName;
    QCheckBox* m_appendTime;
    QCheckBox* m_openFolder;
};

// Makes the button open the file output settings (1301) on the given settings; returns the button.
QPushButton* OpensFileOutput(QPushButton* button, bool pltMode, CFileOutputSettings& output);
// The page settings dialog's and the pages' buttons: 1170 for plot files, 1452 for PDF files.
QPushButton* FileOutputButton(bool pltMode, CFileOutputSettings& output);

// The four folder modes of a location list, in list order (strings 40040, 40041, 40042, 40912).
QStringList FolderModeTexts();
// The folder shown for a stored folder: the user's documents folder for an empty one.
QString ShownFolder(const QString& stored);
// The folder to store from the shown one: as shown, except that the documents folder shown for an empty
// folder stays empty while the chosen folder is not used.
QString StoredFolder(const QString& shown, const QString& stored, bool used);
