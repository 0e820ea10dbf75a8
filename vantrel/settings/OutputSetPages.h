#pragma once
// The PLT page (1399, CPltSetDlg) and the PDF page (1400, CPDFSetDlg) of the all-settings dialog: the print
// face and the PDF face of the page settings dialog as pages on the all-settings dialog's working settings
// (the output page edits the same objects), or on the current settings outside one. A page whose task
// object could not be read stores nothing; a PLT page that refuses its values stays unaccepted, which tells
// the all-settings dialog to stay open on it. A PLT page whose printer group the user left alone keeps the
// stored printer and paper and checks nothing.
#include "platform/framework/Configs.h"
#include "vantrel/settings/OptionGroups.h"

#include <QDialog>
#include <memory>

class AllSettingsContext;
class CPdfPrinterCombo;
struct CPrintFace;

class CPltSetDlg : public QDialog {
public:
    enum { IDD = 1399, IDC_WATERMARK = 1274 };

    // context: the all-settings dialog, null outside one. The page loads at once.
    CPltSetDlg(AllSettingsContext* context, QWidget* parent);
    ~CPltSetDlg() override;

    const CPrintSettingConfig& WorkingPrintSettings() const { return m_print; }
    const CCandidatePaperList& WorkingPapers() const { return m_papers; }

    // What OK would do: store the page, close it storing nothing (no printer chosen, and the user agreed,
    // or a task object that could not be read), or refuse (a message was shown).
    enum class Verdict { kStore, kKeep, kRefuse };
    Verdict Check();
    // OK after Check gave that verdict (not kRefuse): the page closes unless storing failed.
    void AcceptChecked(Verdict verdict);
    // The page's values into the configuration without any check, the current settings left alone (the
    // Cancel of a new configuration); false when the save failed.
    bool SaveUnchecked();
    void accept() override;

private:
    void BuildControls();
    void Load();
    void SetUnit(bool mm);
    CPrintSettingConfig Collected() const;
    bool Deliver(const CPrintSettingConfig& edited) const;
    bool HandOver(const CPrintSettingConfig& edited);

    AllSettingsContext* m_context;
    CPrintSettingConfig m_ownPrint;
    CPrintSettingConfig& m_print;
    CCandidatePaperList m_papers;
    bool m_readable = false;
    bool m_mm = true;
    CUnitButtons* m_units = nullptr;
    CSideLengthFields* m_insets = nullptr;
    std::unique_ptr<CPrintFace> m_face;
};

class CPDFSetDlg : public QDialog {
public:
    enum { IDD = 1400, IDC_WATERMARK = 1274 };

    CPDFSetDlg(AllSettingsContext* context, QWidget* parent);

    // The page's tab was clicked: the first call loads the page.
    void OnActivate();
    bool IsLoaded() const { return m_loaded; }
    const CPdfConvertConfig& WorkingPdfSettings() const { return m_pdf; }
    void accept() override;

private:
    void BuildControls();
    void SetUnit(bool mm);

    AllSettingsContext* m_context;
    CPdfConvertConfig m_ownPdf;
    CPdfConvertConfig& m_pdf;
    bool m_loaded = false;
    bool m_readable = false;
    bool m_mm = true;
    CUnitButtons* m_units = nullptr;
    CPdfPrinterCombo* m_printer = nullptr;
    CPdfSizeGroup* m_size = nullptr;
    CSideLengthFields* m_insets = nullptr;
    CPdfLayoutGroup* m_layout = nullptr;
    CRenderOptionsGroup* m_render = nullptr;
};
