#pragma once
// Dialog 338 "排版打印/PDF输出设置": the output defaults of new tasks. Two faces, layout print (task type 0)
// and PDF output (1), edit working copies of the current settings' print and PDF settings and candidate
// papers; a chosen named configuration replaces all eleven working copies, and OK offers to save the edits
// back into it. Only OK hands the working copies to the current settings.
#include "platform/framework/Configs.h"
#include "vantrel/settings/OptionGroups.h"

#include <QDialog>
#include <memory>

class CPdfPrinterCombo;
struct CPrintFace;
class QComboBox;
class QStackedWidget;
class QToolButton;

class CPageSetDlg : public QDialog {
public:
    enum {
        IDD = 338, IDC_PRINT_FACE = 1150, IDC_PDF_FACE = 1151, IDC_CONFIG = 1038
    };
    enum { kPrintPicture = 339, kPdfPicture = 340 };

    explicit CPageSetDlg(QWidget* parent);
    ~CPageSetDlg() override;

    // The answer "不再提示" was ticked with, kept for the rest of the run: 0 (ask), IDOK (save the edits
    // into the named configuration without asking) or IDCANCEL (never save them).
    static int& RememberedSaveAnswer();

    int TaskType() const { return m_taskType; }
    void accept() override;

private:
    // The eleven configuration objects the dialog moves into the current settings.
    struct Configuration {
        CPrintSettingConfig print;
        CPdfConvertConfig pdf;
        CBOMConfig bom;
        CInforDiggerConfig digger;
        CDwgOutputConfig dwgOutput;
        CCandidatePaperList papers;
        CPredefineDrawingFormList forms;
        CProportionList scales;
        CDwgSettingConfig dwgSetting;
        CPdfSettingConfig pdfSetting;
        CPltSettingConfig pltSetting;

        void FromCurrentSettings();
        void Load(const QString& name);
        // All but the candidate papers, which OK gives the current settings earlier.
        void HandBack() const;
    };

    void BuildControls();
    QWidget* BuildTopRow();
    QWidget* BuildPrintFace();
    QWidget* BuildPdfFace();
    void FillConfigurations();
    void LoadValues();
    void ShowFace(int taskType);
    void OnConfigurationChosen();
    void SetUnit(bool mm);
    bool& FaceUnit();
    SideLengths& FaceInsets();
    void StoreValues();
    bool SaveIntoNamedConfiguration();

    Configuration m_working;
    int m_taskType = 0;
    int m_shownFace = -1;
    bool m_printMm = true, m_pdfMm = true;
    SideLengths m_printInsets, m_pdfInsets;  // kept while the other face shows the inset fields
    QString m_strRemembered;

    QToolButton* m_printFace = nullptr;
    QToolButton* m_pdfFace = nullptr;
    CUnitButtons* m_units = nullptr;
    QComboBox* m_configs = nullptr;
    QStackedWidget* m_faces = nullptr;
    CSideLengthFields* m_insets = nullptr;
    std::unique_ptr<CPrintFace> m_print;
    CPdfPrinterCombo* m_pdfPrinter = nullptr;
    CPdfSizeGroup* m_pdfSize = nullptr;
    CPdfOutputGroup* m_pdfOutput = nullptr;
    CPdfLayoutGroup* m_pdfLayout = nullptr;
    CRenderOptionsGroup* m_pdfRender = nullptr;
};
