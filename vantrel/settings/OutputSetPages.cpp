/*
 * Edits the print and PDF output settings on two dialog pages, each reaching its settings through
 * a reference (m_print, m_pdf) that is bound once in the constructor to the context's working
 * object or to the page's own member. The PLT page fills its controls while it is constructed, the
 * PDF page on its first activation. On OK the control values are gathered in a copy, delivered
 * through a CSettingsScope, and copied to the working object and to MainUserPreference after that
 * has succeeded. A refused value or a failed save therefore leaves the page open with its earlier
 * settings object in place.
 */
#include "vantrel/settings/OutputSetPages.h"

#include "platform/framework/ResourceString.h"
#include "platform/framework/UserPreference.h"
#include "platform/system/Prompt.h"
#include "vantrel/settings/DialogKit.h"
#include "vantrel/settings/OutputOptions.h"
#include "vantrel/settings/PrinterGroup.h"
#include "vantrel/settings/SettingsScope.h"
#include "vantrel/settings/WaterMarkSetDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The pages show margins and insets with two decimals, untrimmed.
constexpr LengthFormat kPageMargin{2, 2};

QString ScopeName(AllSettingsContext* context) { return context ? context->ConfigurationName() : QString(); }

// Filled by position: width too large, length too large, width zero, length zero, width greater
// than length. Changing the order would show the wrong message for an error.
PaperSizeMessages PltSizeMessages()
{
    return {CResourceString(40749, "填入纸张的宽度太大，打印机无法支持，请重新输入宽度"),
            CResourceString(40750, "填入纸张的长度太大，打印机无法支持，请重新输入长度"),
            CResourceString(40751, "纸张的宽度不能为零，请重新输入！"),
            CResourceString(40752, "纸张的长度不能为零，请重新输入"),
            CResourceString(40753, "纸张的宽度大于长度，请重新输入！")};
}

QPushButton* WaterMarkButton(QDialog* page, CWaterMarkConfig& watermark)
{
    QPushButton* button = dlgkit::Button(QStringLiteral("打印底纹设置..."), 1274);
    // The lambda keeps a reference to the caller's watermark settings, so they must live as long
    // as the page. Passing the page as the connection's context ends the connection when the page
    // is destroyed.
    QObject::connect(button, &QPushButton::clicked, page, [page, &watermark] { CWaterMarkSetDlg(watermark, page).exec(); });
    return button;
}

}  // namespace

// ---- PLT page ----------------------------------------------------------------------------------------------

CPltSetDlg::~CPltSetDlg() = default;

CPltSetDlg::CPltSetDlg(AllSettingsContext* context, QWidget* parent)
    : QDialog(parent), m_context(context), m_print(context ? context->WorkingPrintSettings() : m_ownPrint)
{
    setObjectName(QString::number(IDD));
    BuildControls();
    Load();
}

void CPltSetDlg::BuildControls()
{
    m_units = new CUnitButtons([this](bool mm) { SetUnit(mm); });
    // The inset fields must exist before the print face, whose constructor takes them; they are
    // not added to the grid here.
    m_insets = new CSideLengthFields({1211, 1212, 1213, 1214}, kPageMargin, &outputopt::Margin, false);
    m_face = std::make_unique<CPrintFace>(false, m_insets, kPageMargin);
    auto* grid = new QGridLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(m_units);
    top->addStretch();
    top->addWidget(m_face->plotFile);
    top->addWidget(FileOutputButton(true, m_print));
    top->addWidget(WaterMarkButton(this, m_print.m_cWaterMarkConfig));
    grid->addLayout(top, 0, 0, 1, 2);
    grid->addWidget(m_face->printer, 1, 0);
    grid->addWidget(m_face->layout, 2, 0);
    grid->addWidget(m_face->margins, 1, 1);
    grid->addWidget(m_face->render, 2, 1);
}

void CPltSetDlg::Load()
{
    const CSettingsScope scope(m_context, ScopeName(m_context));
    const QString where = QStringLiteral("CPltSetDlg::OnActivate");
    // The && skips reading the papers when the print settings could not be read. One failure is
    // enough to leave m_readable false, and then Check and SaveUnchecked store nothing.
    m_readable = scope.ReadReported(m_print, MainUserPreference::m_cPrintSettingConfig, where) &&
                 scope.ReadReported(m_papers, MainUserPreference::m_cCandidatePaperList, where);
    // The working set receives the settings as read, before the swap below turns the paper
    // upright.
    if (m_context)
        m_context->WorkingSet().m_cPrintSettingConfig = m_print;
    // Brings the paper to width <= length, the order the page's size check asks for: a stored 2970
    // x 2100 is shown as 2100 x 2970.
    if (m_print.m_nPaperWidth > m_print.m_nPaperLength)
        std::swap(m_print.m_nPaperWidth, m_print.m_nPaperLength);
    m_mm = m_print.m_nUnit != 0;
    m_face->Load(m_print, m_papers, m_mm);
    // A configuration without a paper size opens on the printer's default paper shown as A4, or Letter in
    // inches, whatever that paper's size.
    if (m_print.m_nPaperWidth == 0 || m_print.m_nPaperLength == 0)
        m_face->printer->PresetSize(m_mm ? 2100 : 2159, m_mm ? 2970 : 2794);
    m_face->margins->ShowMargins(true);
    m_insets->Show(PrintInsetsOf(m_print), m_mm);
    m_units->Show(m_mm);
}

void CPltSetDlg::SetUnit(bool mm)
{
    m_mm = mm;
    m_face->SetUnit(mm);
    m_insets->SetUnit(mm);
}

// The page's values; the printer and paper as stored while the user left the printer group alone.
CPrintSettingConfig CPltSetDlg::Collected() const
{
    // Starting from m_print rather than from an empty object keeps the fields that no control on
    // this page writes.
    CPrintSettingConfig edited = m_print;
    m_face->Store(edited, m_mm);
    PutPrintInsets(m_insets->Stored(), edited);
    if (!m_face->printer->Edited()) {
        edited.m_strPrinterName = m_print.m_strPrinterName;
        edited.m_nPaperSizeCode = m_print.m_nPaperSizeCode;
        edited.m_nPaperWidth = m_print.m_nPaperWidth;
        edited.m_nPaperLength = m_print.m_nPaperLength;
    }
    return edited;
}

bool CPltSetDlg::Deliver(const CPrintSettingConfig& edited) const
{
    const CSettingsScope scope(m_context, ScopeName(m_context));
    CConfigurationSet* set = m_context ? &m_context->WorkingSet() : nullptr;
    CPrintSettingConfig unusedPrint;
    CCandidatePaperList unusedPapers;
    // The papers are delivered only once the print settings have gone through. Without a context
    // the two unused objects stand in as targets, since Deliver needs one in either case.
    if (scope.Deliver(edited, set ? set->m_cPrintSettingConfig : unusedPrint) &&
        scope.Deliver(m_papers, set ? set->m_cCandidatePaperList : unusedPapers))
        return true;
    sys::prompts().messageBox(QStringLiteral("配置“%1”的打印设置无法保存。").arg(scope.Name()), QString(),
                              sys::MB_OK | sys::MB_ICONERROR);
    return false;
}

bool CPltSetDlg::HandOver(const CPrintSettingConfig& edited)
{
    if (!Deliver(edited))
        return false;
    // Reached only after a successful delivery. Inside the all-settings dialog m_print is a
    // reference, so this assignment also updates the context's working settings.
    m_print = edited;
    MainUserPreference::m_cPrintSettingConfig = edited;
    MainUserPreference::m_cCandidatePaperList = m_papers;
    return true;
}

CPltSetDlg::Verdict CPltSetDlg::Check()
{
    if (!m_readable)
        return Verdict::kKeep;
    // Values the user never touched are the stored ones: nothing to refuse.
    if (!m_face->printer->Edited())
        return Verdict::kStore;
    if (!m_face->printer->CheckPaperSize(PltSizeMessages()) || !m_face->margins->MarginsFit())
        return Verdict::kRefuse;
    // TakeChecks is called for its effect as well as its count, so it has to run before Collected.
    // With no printer ticked, OK to the question gives kKeep, which closes without storing, and
    // Cancel gives kRefuse, which leaves the page open.
    if (m_face->printer->TakeChecks() == 0) {
        const QString question = CResourceString(40056, "没有选择任何打印机，确定要关闭设置窗口吗？");
        return sys::prompts().messageBox(question, QString(), sys::MB_OKCANCEL | sys::MB_ICONQUESTION) == sys::IDOK
                   ? Verdict::kKeep
                   : Verdict::kRefuse;
    }
    return Verdict::kStore;
}

void CPltSetDlg::AcceptChecked(Verdict verdict)
{
    // HandOver runs for kStore alone; kKeep falls through to the close. The verdict is passed in
    // so that a caller who has already run Check does not put its question to the user twice.
    if (verdict == Verdict::kRefuse || (verdict == Verdict::kStore && !HandOver(Collected())))
        return;
    QDialog::accept();
}

bool CPltSetDlg::SaveUnchecked()
{
    // Having nothing to store does not count as a failed save, hence true.
    if (!m_readable)
        return true;
    // The count is ignored because this path asks nothing, but the ticks must still be taken
    // before Collected reads the controls.
    m_face->printer->TakeChecks();
    return Deliver(Collected());
}

void CPltSetDlg::accept() { AcceptChecked(Check()); }

// ---- PDF page ----------------------------------------------------------------------------------------------

CPDFSetDlg::CPDFSetDlg(AllSettingsContext* context, QWidget* parent)
    : QDialog(parent), m_context(context), m_pdf(context ? context->WorkingPdfSettings() : m_ownPdf)
{
    setObjectName(QString::number(IDD));
    BuildControls();
}

void CPDFSetDlg::BuildControls()
{
    m_units = new CUnitButtons([this](bool mm) { SetUnit(mm); });
    m_printer = new CPdfPrinterCombo;
    m_size = new CPdfSizeGroup;
    m_insets = new CSideLengthFields({1245, 1248, 1251, 1254}, kPageMargin, &outputopt::Margin);
    m_layout = new CPdfLayoutGroup(m_insets, &outputopt::Margin, kPageMargin);
    m_render = new CRenderOptionsGroup(renderids::kPdf);
    auto* grid = new QGridLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(m_units);
    top->addStretch();
    top->addWidget(FileOutputButton(false, m_pdf));
    top->addWidget(WaterMarkButton(this, m_pdf.m_cWaterMarkConfig));
    auto* printer = new QHBoxLayout;
    printer->addWidget(new QLabel(QStringLiteral("PDF打印机：")));
    printer->addWidget(m_printer, 1);
    grid->addLayout(top, 0, 0, 1, 2);
    grid->addLayout(printer, 1, 0);
    grid->addWidget(m_size, 2, 0);
    grid->addWidget(m_layout, 1, 1, 2, 1);
    grid->addWidget(m_render, 3, 0, 1, 2);
}

void CPDFSetDlg::OnActivate()
{
    if (m_loaded)
        return;
    // Set before the read and whatever its outcome, so a failed read is reported once and not
    // again on each later click on the tab.
    m_loaded = true;
    const CSettingsScope scope(m_context, ScopeName(m_context));
    m_readable = scope.ReadReported(m_pdf, MainUserPreference::m_cPdfConvertConfig,
                                    QStringLiteral("CPDFSetDlg::OnActivate"));
    m_mm = m_pdf.m_nUnit != 0;
    m_printer->Load(m_pdf.m_strPrinterName);
    m_render->Load(RenderOptionsOf(m_pdf), m_mm);
    m_layout->Load(m_pdf, m_mm);
    m_insets->Show(PdfInsetsOf(m_pdf), m_mm);
    m_size->Load(m_pdf);
    m_units->Show(m_mm);
}

void CPDFSetDlg::SetUnit(bool mm)
{
    // Before the first OnActivate the groups hold no values that could be converted, so a unit
    // change is ignored.
    if (!m_loaded)
        return;
    m_mm = mm;
    m_layout->SetUnit(mm);
    m_insets->SetUnit(mm);
    m_render->SetUnit(mm);
}

void CPDFSetDlg::accept()
{
    // m_readable is also false while the page has never been activated, so OK on an unopened page
    // closes it without overwriting the configuration with empty controls.
    if (!m_readable) {
        QDialog::accept();
        return;
    }
    if (!m_layout->MarginsFit())
        return;
    // The edits go into a copy, so a failed delivery returns with m_pdf unchanged.
    CPdfConvertConfig edited = m_pdf;
    PutRenderOptions(m_render->Values(), edited);
    edited.m_nUnit = m_mm ? 1 : 0;
    m_size->Store(edited);
    m_layout->Store(edited);
    PutPdfInsets(m_insets->Stored(), edited);
    edited.m_strPrinterName = m_printer->Stored();
    const CSettingsScope scope(m_context, ScopeName(m_context));
    CPdfConvertConfig unused;
    if (!scope.Deliver(edited, m_context ? m_context->WorkingSet().m_cPdfConvertConfig : unused)) {
        sys::prompts().messageBox(QStringLiteral("配置“%1”的PDF设置无法保存。").arg(scope.Name()), QString(),
                                  sys::MB_OK | sys::MB_ICONERROR);
        return;
    }
    m_pdf = edited;
    MainUserPreference::m_cPdfConvertConfig = edited;
    QDialog::accept();
}
