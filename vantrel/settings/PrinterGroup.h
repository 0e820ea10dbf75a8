#pragma once
// The printer group of the page settings dialog (338) and its PLT page (1399): one printer or several, the
// printer and its paper with the custom size, roll or single sheets with their picture, and the candidate
// papers of several printers. Widgets named by their control ids over CPrinterSelection.
#include "platform/framework/Configs.h"
#include "vantrel/settings/LengthEdit.h"
#include "vantrel/settings/OptionGroups.h"
#include "vantrel/settings/PrinterSelection.h"

#include <QComboBox>
#include <QGroupBox>
#include <QTableWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

// List 1168: one row per candidate paper, its box showing whether the paper takes part.
class CCandidatePaperListCtrl : public QTableWidget {
public:
    enum { IDC = 1168 };
    explicit CCandidatePaperListCtrl(bool mediaColumn);

    void Fill(const CCandidatePaperList& papers, bool mm);
    // Each row's box into the paper of the same row; the number of rows ticked.
    int TakeChecks(CCandidatePaperList& papers) const;

private:
    void ShowHeaders(bool mm);
    bool m_mediaColumn;
};

// The texts of the paper size checks on OK.
struct PaperSizeMessages {
    QString widthTooLarge, lengthTooLarge, zeroWidth, zeroLength, widthAboveLength;
};

class CPrinterPaperGroup : public QGroupBox {
public:
    enum {
        IDC_GROUP = 1155, IDC_SINGLE = 1156, IDC_MULTIPLE = 1157, IDC_PRINTER = 1159, IDC_PROPERTIES = 1160,
        IDC_PAPER = 1162, IDC_WIDTH = 1164, IDC_LENGTH = 1166, IDC_UNIT = 1167, IDC_SETTINGS = 1169, IDC_ROLL = 1512,
        IDC_SHEETS = 1513
    };
    enum { kRollPicture = 341, kSheetPicture = 342 };

    // withMedia: the roll and sheet buttons (the PLT page keeps the stored media without them).
    explicit CPrinterPaperGroup(bool withMedia);

    // Opens on the print settings; papers is the host's working list, which gets a candidate made of the
    // printer and paper when it is empty.
    void Load(const CPrintSettingConfig& print, CCandidatePaperList& papers, bool mm);
    void SetUnit(bool mm);
    // Shows another size for the chosen paper.
    void PresetSize(int width, int length);
    // Printer mode, printer, paper and its size, media.
    void Store(CPrintSettingConfig& print) const;
    // The candidate rows' boxes into the working list; the number ticked.
    int TakeChecks() const;
    // The size checks of OK; false after showing a message.
    bool CheckPaperSize(const PaperSizeMessages& messages) const;

    bool SinglePrinter() const { return m_mode == 0; }
    // Whether the user changed anything in the group since it was loaded.
    bool Edited() const { return m_edited; }
    // The picture shown: 341 roll, 342 single sheets, 0 none (several printers).
    int ShownPicture() const;
    // Called when the printer mode changes.
    std::function<void()> onModeChanged;

private:
    QWidget* BuildPrinterRows();
    void ShowPapers();
    void ShowSize();
    void OnPrinterChosen(int index);
    void OnPaperChosen(int index);
    void EditProperties();
    void CheckNumber(CLengthEdit* field, int messageId, const char* message);
    void SetMode(int mode);
    void ChooseMode(int mode);  // by the user
    void SetMedia(int media);   // by the user
    void EditCandidates();

    bool m_withMedia;
    CPrinterSelection m_selection;
    int m_mode = 0;
    int m_media = 1;
    bool m_edited = false;
    bool m_mm = true;
    CCandidatePaperList* m_papers = nullptr;
    QRadioButton* m_single;
    QRadioButton* m_multiple;
    QWidget* m_printerRows = nullptr;
    QComboBox* m_printer = nullptr;
    QComboBox* m_paper = nullptr;
    CLengthEdit* m_width = nullptr;
    CLengthEdit* m_length = nullptr;
    QLabel* m_unit = nullptr;
    QRadioButton* m_roll = nullptr;
    QRadioButton* m_sheets = nullptr;
    QLabel* m_picture;
    CCandidatePaperListCtrl* m_list;
    QPushButton* m_settings;
};

// The print face's groups, shared by the page settings dialog and the PLT page; the host places them.
struct CPrintFace {
    // pageSettings: dialog 338 (roll and sheet buttons, maximum length, inset ids 1533/1534), else the PLT
    // page (1055/1056). insets: the host's inset fields.
    CPrintFace(bool pageSettings, CSideLengthFields* insets, LengthFormat marginFormat);

    void Load(const CPrintSettingConfig& print, CCandidatePaperList& papers, bool mm);
    void SetUnit(bool mm);
    // Unit, plot file flag, printer and paper, colour to line width, layout, margins and the inset flag.
    void Store(CPrintSettingConfig& print, bool mm) const;

    CPrinterPaperGroup* printer;
    QCheckBox* plotFile;
    CPrintLayoutGroup* layout;
    CPrintMarginGroup* margins;
    CRenderOptionsGroup* render;
};

// A paper combo showing the selection's paper list and its chosen paper.
void ShowPaperChoices(QComboBox& combo, const CPrinterSelection& selection);

// Combo 1154: the PDF printers (the program's own first), the configured one chosen by prefix
// ("PDFCreator" for none). Left as it opened, it gives back the configured name unchanged.
class CPdfPrinterCombo : public QComboBox {
public:
    enum { IDC = 1154 };
    CPdfPrinterCombo();
    void Load(const QString& configured);
    QString Stored() const;

private:
    QString m_configured;
    int m_loadedIndex = -1;
};
