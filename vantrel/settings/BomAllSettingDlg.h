#pragma once
// Dialog 1090 "图纸信息提取及汇总表设置": one named configuration on eight pages (and the signature page,
// made without a tab). The caller sets the name and flags, and for the in-memory mode the working set,
// then runs it. OK checks every page that can refuse before any page stores: a refusal keeps the dialog
// open on that page with the configuration as it was. Cancel checks nothing.
#include "vantrel/settings/AllSettingsContext.h"

#include <QDialog>
#include <functional>

class CBomTableSetDlg;
class CDrawingSetDlg;
class CFrameListEditDlg;
class CPDFSetDlg;
class CPltSetDlg;
class CScaleListEditDlg;
class CVantrelDoc;
class QLabel;
class QTabWidget;

class CBomAllSettingDlg : public QDialog, public AllSettingsContext {
public:
    enum { IDD = 1090, IDC_TABS = 1091, IDC_NAME = 1092 };
    enum Page { kPlt, kPdf, kOutput, kFileTypes, kExtraction, kSummary, kFrames, kScales };

    explicit CBomAllSettingDlg(QWidget* parent);

    QString m_strConfigName;
    bool m_bNewConfig = false;
    bool m_bInMemory = false;
    bool m_bTaskSource = false;
    // The task's own entry of the current-configuration dialog: nothing is saved under the name, and the
    // plug-ins edit the current settings.
    bool m_bTaskEntry = false;
    // The active task, read under the task-source flag; null for none.
    CVantrelDoc* m_pTask = nullptr;

    // AllSettingsContext
    QString ConfigurationName() const override;
    bool IsNewConfiguration() const override { return m_bNewConfig; }
    bool IsInMemory() const override { return m_bInMemory; }
    bool IsTaskSource() const override { return m_bTaskSource; }
    CConfigurationSet& WorkingSet() override { return m_set; }
    CPredefineDrawingFormList& WorkingFrameSizes() override { return m_frames; }
    CPrintSettingConfig& WorkingPrintSettings() override { return m_print; }
    CPdfConvertConfig& WorkingPdfSettings() override { return m_pdf; }
    bool ReadTaskConfig(CSettingConfig& config) const override;
    bool ReadWorkingConfig(CSettingConfig& config) override;

    // Makes the pages (once); run by the first show, before the dialog is sized.
    void InitDialog();
    QTabWidget& Tabs() { return *m_tabs; }
    int TabSwitchState() const { return m_nTabSwitchState; }

    void accept() override;
    void reject() override;

protected:
    void setVisible(bool visible) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadFrameSizes();
    void MakePages();
    void OnTabActivated(int index);
    bool PageAccepts(QDialog& page, const std::function<void()>& confirm = {});
    void ShowPage(QDialog& page);
    bool SaveFrameSizes();
    void End(int result);

    CConfigurationSet m_set;
    CPredefineDrawingFormList m_frames;
    bool m_framesReadable = true;  // false when the configuration's list could not be read
    CPrintSettingConfig m_print;
    CPdfConvertConfig m_pdf;
    int m_nTabSwitchState = 0;
    QLabel* m_name = nullptr;
    QTabWidget* m_tabs = nullptr;
    CPltSetDlg* m_plt = nullptr;
    CPDFSetDlg* m_pdfPage = nullptr;
    QDialog* m_output = nullptr;
    QDialog* m_fileTypes = nullptr;
    CDrawingSetDlg* m_extraction = nullptr;
    CBomTableSetDlg* m_summary = nullptr;
    CFrameListEditDlg* m_framePage = nullptr;
    CScaleListEditDlg* m_scales = nullptr;
    QDialog* m_signature = nullptr;
};
