/*
 * Edits print and PDF output on two faces of one dialog, using a private copy (m_working) of the
 * configuration objects. LoadValues moves that copy into the controls and StoreValues moves the
 * controls back; choosing another configuration replaces the copy. Both faces share one set of
 * inset fields and one unit switch, so each face's insets and unit are kept in members and
 * exchanged whenever ShowFace changes the face. OK checks both faces, stores, offers to save into
 * the named configuration, and calls HandBack last to make the copy current.
 */
#include "vantrel/settings/PageSetDlg.h"

#include "platform/framework/InforProject.h"
#include "platform/framework/ResourceString.h"
#include "platform/framework/UserPreference.h"
#include "platform/system/Prompt.h"
#include "vantrel/settings/DialogKit.h"
#include "vantrel/settings/ModifyTips.h"
#include "vantrel/settings/OutputOptions.h"
#include "vantrel/settings/PrinterGroup.h"

#include <QCheckBox>
#include <QPushButton>
#include <QCollator>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

bool IsLastSettings(const QString& name) { return name.compare(CInforProject::kLastSettings, Qt::CaseInsensitive) == 0; }

// Pictures 339 (a printer) and 340 (a PDF document) of the face buttons.
QIcon FacePicture(int picture)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::darkGray, 1.5));
    if (picture == CPageSetDlg::kPrintPicture) {
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(9, 3, 14, 10));
        painter.setBrush(QColor(200, 200, 200));
        // Later shapes cover earlier ones: the body (y 12 to 24) hides the lower edge of the upper
        // sheet (y 3 to 13), and the lower sheet (y 20 to 29) is drawn over the body.
        painter.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2);
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(9, 20, 14, 9));
    } else {
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(6, 2, 20, 28));
        painter.setPen(QColor(200, 30, 30));
        QFont font = painter.font();
        font.setPixelSize(8);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRectF(6, 10, 20, 12), Qt::AlignCenter, QStringLiteral("PDF"));
    }
    return QIcon(pixmap);
}

PaperSizeMessages PageSizeMessages()
{
    return {QStringLiteral("填入纸张的宽度太大，打印机无法支持，请重新输入宽度！"),
            QStringLiteral("填入纸张的长度太大，打印机无法支持，请重新输入长度！"),
            QStringLiteral("纸张的宽度不能为零，请重新输入！"), QStringLiteral("纸张的长度不能为零，请重新输入！"),
            QStringLiteral("纸张的宽度大于长度，请重新输入！")};
}

}  // namespace

// ---- the eleven objects ------------------------------------------------------------------------------------

void CPageSetDlg::Configuration::FromCurrentSettings()
{
    // Plain copies, so the dialog can change them freely and Cancel needs no undo. An object added
    // to Configuration has to be added here, to the list in Load and to HandBack.
    print = MainUserPreference::m_cPrintSettingConfig;
    pdf = MainUserPreference::m_cPdfConvertConfig;
    bom = MainUserPreference::m_cBomConfig;
    digger = MainUserPreference::m_cInforDiggerConfig;
    dwgOutput = DWGUserPreference::m_cDwgOutputConfig;
    papers = MainUserPreference::m_cCandidatePaperList;
    forms = MainUserPreference::m_cPredefineDrawingFormList;
    scales = MainUserPreference::m_cProportionList;
    dwgSetting = DWGUserPreference::m_cDwgSettingConfig;
    pdfSetting = PDFUserPreference::m_cPdfSettingConfig;
    pltSetting = PLTUserPreference::m_cPltSettingConfig;
}

void CPageSetDlg::Configuration::Load(const QString& name)
{
    // A kind the configuration lacks opens as the framework makes it.
    *this = Configuration{};
    for (CSettingConfig* config : std::initializer_list<CSettingConfig*>{
             &print, &pdf, &bom, &digger, &dwgOutput, &papers, &forms, &scales, &dwgSetting, &pdfSetting, &pltSetting})
        config->Load(name);
}

// The candidate papers are absent here because accept has already copied them to
// MainUserPreference, where SaveIntoNamedConfiguration reads them.
void CPageSetDlg::Configuration::HandBack() const
{
    MainUserPreference::m_cPdfConvertConfig = pdf;
    MainUserPreference::m_cPrintSettingConfig = print;
    MainUserPreference::m_cBomConfig = bom;
    MainUserPreference::m_cInforDiggerConfig = digger;
    DWGUserPreference::m_cDwgOutputConfig = dwgOutput;
    MainUserPreference::m_cPredefineDrawingFormList = forms;
    MainUserPreference::m_cProportionList = scales;
    DWGUserPreference::m_cDwgSettingConfig = dwgSetting;
    PDFUserPreference::m_cPdfSettingConfig = pdfSetting;
    PLTUserPreference::m_cPltSettingConfig = pltSetting;
}

// One answer for the whole run of the program, shared by all instances of the dialog and all
// configuration names. 0 means that nothing is remembered and the user is asked; otherwise it
// holds sys::IDOK or sys::IDCANCEL.
int& CPageSetDlg::RememberedSaveAnswer()
{
    static int answer = 0;
    return answer;
}

// ---- controls ----------------------------------------------------------------------------------------------

CPageSetDlg::~CPageSetDlg() = default;

// The order matters: LoadValues needs the controls, and ShowFace needs the insets and units that
// LoadValues has put into the members. Setting m_strRemembered beforehand makes the
// OnConfigurationChosen call at the end of ShowFace return at once. Any task type other than 1
// opens the print face.
CPageSetDlg::CPageSetDlg(QWidget* parent) : QDialog(parent), m_taskType(MainUserPreference::m_nTaskType)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("排版打印/PDF输出设置"));
    m_working.FromCurrentSettings();
    m_strRemembered = CInforProject::kLastSettings;
    BuildControls();
    FillConfigurations();
    LoadValues();
    ShowFace(m_taskType == 1 ? 1 : 0);
}

void CPageSetDlg::BuildControls()
{
    // Created before the faces because both of their builders pass this pointer on.
    m_insets = new CSideLengthFields({1245, 1248, 1251, 1254}, lengthformat::kMargin, &outputopt::Margin);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BuildTopRow());
    // The order of adding fixes the page index, which ShowFace takes straight from the task type:
    // 0 is print, 1 is PDF.
    m_faces = new QStackedWidget;
    m_faces->addWidget(BuildPrintFace());
    m_faces->addWidget(BuildPdfFace());
    layout->addWidget(m_faces);
    layout->addLayout(dlgkit::OkCancelRow(this));
}

QWidget* CPageSetDlg::BuildTopRow()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_printFace = dlgkit::Named(new QToolButton, IDC_PRINT_FACE);
    m_printFace->setToolTip(CResourceString(40038, "打印任务"));
    m_printFace->setIcon(FacePicture(kPrintPicture));
    m_pdfFace = dlgkit::Named(new QToolButton, IDC_PDF_FACE);
    m_pdfFace->setToolTip(CResourceString(40039, "PDF输出任务"));
    m_pdfFace->setIcon(FacePicture(kPdfPicture));
    // The two buttons form no exclusive group. A click on the face already shown would untick its
    // button, so ShowFace sets both check states itself; setChecked does not emit clicked, so this
    // causes no second call.
    for (QToolButton* face : {m_printFace, m_pdfFace}) {
        face->setAutoRaise(true);
        face->setCheckable(true);
        face->setIconSize(QSize(32, 32));
        layout->addWidget(face);
    }
    m_units = new CUnitButtons([this](bool mm) { SetUnit(mm); });
    layout->addSpacing(dlgkit::DluX(20));
    layout->addWidget(m_units);
    layout->addStretch();
    layout->addWidget(new QLabel(QStringLiteral("当前配置：")));
    m_configs = dlgkit::Named(new QComboBox, IDC_CONFIG);
    m_configs->setMinimumWidth(dlgkit::DluX(100));
    layout->addWidget(m_configs);
    connect(m_printFace, &QToolButton::clicked, this, [this] { ShowFace(0); });
    connect(m_pdfFace, &QToolButton::clicked, this, [this] { ShowFace(1); });
    connect(m_configs, &QComboBox::currentIndexChanged, this, [this] { OnConfigurationChosen(); });
    return row;
}

QWidget* CPageSetDlg::BuildPrintFace()
{
    auto* face = new QWidget;
    auto* grid = new QGridLayout(face);
    grid->setContentsMargins(0, 0, 0, 0);
    m_print = std::make_unique<CPrintFace>(true, m_insets, lengthformat::kMargin);
    auto* output = new QHBoxLayout;
    output->addWidget(m_print->plotFile);
    output->addStretch();
    // The button is given m_working.print itself. Loading another configuration assigns into the
    // same object, so the reference stays valid.
    output->addWidget(FileOutputButton(true, m_working.print));
    grid->addWidget(m_print->printer, 0, 0);
    grid->addLayout(output, 1, 0);
    grid->addWidget(m_print->layout, 2, 0);
    grid->addWidget(m_print->margins, 0, 1);
    grid->addWidget(m_print->render, 1, 1, 2, 1);
    return face;
}

QWidget* CPageSetDlg::BuildPdfFace()
{
    auto* face = new QWidget;
    auto* grid = new QGridLayout(face);
    grid->setContentsMargins(0, 0, 0, 0);
    m_pdfPrinter = new CPdfPrinterCombo;
    m_pdfSize = new CPdfSizeGroup;
    m_pdfOutput = new CPdfOutputGroup;
    m_pdfLayout = new CPdfLayoutGroup(m_insets, &outputopt::PdfMargin, lengthformat::kPdfMargin);
    m_pdfRender = new CRenderOptionsGroup(renderids::kPdf);
    auto* printer = new QHBoxLayout;
    printer->addWidget(new QLabel(QStringLiteral("PDF打印机：")));
    printer->addWidget(m_pdfPrinter, 1);
    grid->addLayout(printer, 0, 0);
    grid->addWidget(m_pdfSize, 1, 0);
    grid->addWidget(m_pdfOutput, 2, 0);
    grid->addWidget(m_pdfLayout, 0, 1, 2, 1);
    grid->addWidget(m_pdfRender, 2, 1);
    return face;
}

void CPageSetDlg::FillConfigurations()
{
    QStringList names;
    const QString folder = GetUserConfigFolder();
    // Each subfolder of the user configuration folder counts as one configuration. With no folder
    // the list holds just the last settings entry.
    if (!folder.isEmpty())
        names = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Taken out here because it is added separately as the first entry and would otherwise appear
    // twice.
    names.removeAll(CInforProject::kLastSettings);
    // Sorts by Chinese collation rules; a plain QString comparison would order the names by
    // character code.
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    // Adding the first item moves the current index from -1 to 0, which would otherwise run
    // OnConfigurationChosen during construction.
    const QSignalBlocker quiet(m_configs);
    m_configs->addItem(CInforProject::kLastSettings);
    m_configs->addItems(names);
    m_configs->setCurrentIndex(0);
}

// ---- values ------------------------------------------------------------------------------------------------

void CPageSetDlg::LoadValues()
{
    const CPrintSettingConfig& print = m_working.print;
    const CPdfConvertConfig& pdf = m_working.pdf;
    m_printMm = print.m_nUnit != 0;
    m_pdfMm = pdf.m_nUnit != 0;
    m_print->Load(print, m_working.papers, m_printMm);
    m_pdfPrinter->Load(pdf.m_strPrinterName);
    m_pdfSize->Load(pdf);
    m_pdfOutput->Load(pdf);
    m_pdfLayout->Load(pdf, m_pdfMm);
    m_pdfRender->Load(RenderOptionsOf(pdf), m_pdfMm);
    m_printInsets = PrintInsetsOf(print);
    m_pdfInsets = PdfInsetsOf(pdf);
    // The constructor calls this before any face is shown; ShowFace then fills the shared fields
    // itself.
    if (m_shownFace >= 0) {
        m_insets->Show(FaceInsets(), FaceUnit());
        m_units->Show(FaceUnit());
    }
}

// Returns a reference so that SetUnit can assign through it. The choice follows m_shownFace, so
// this and FaceInsets give the old face's values until ShowFace updates that member.
bool& CPageSetDlg::FaceUnit() { return m_shownFace == 1 ? m_pdfMm : m_printMm; }

SideLengths& CPageSetDlg::FaceInsets() { return m_shownFace == 1 ? m_pdfInsets : m_printInsets; }

void CPageSetDlg::ShowFace(int taskType)
{
    // Saves the shared fields for the face being left. This must happen before m_shownFace
    // changes, or its insets would be written over those of the other face.
    if (m_shownFace >= 0)
        FaceInsets() = m_insets->Stored();
    m_taskType = taskType;
    m_shownFace = taskType;
    m_printFace->setChecked(taskType == 0);
    m_pdfFace->setChecked(taskType == 1);
    m_units->Show(FaceUnit());
    m_faces->setCurrentIndex(taskType);
    // The shared fields can sit in just one place at a time, so the new face takes them over
    // before they are filled with its values.
    if (taskType == 0)
        m_print->margins->PlaceInsets();
    else
        m_pdfLayout->PlaceInsets();
    m_insets->Show(FaceInsets(), FaceUnit());
    OnConfigurationChosen();
}

void CPageSetDlg::OnConfigurationChosen()
{
    const QString chosen = m_configs->currentText();
    // Staying on the last settings keeps the edits in the controls, for instance when ShowFace
    // calls this after a change of face. Every other case reloads: going back from a named
    // configuration copies the current settings again, and a named one is read anew even if it was
    // already chosen.
    if (IsLastSettings(chosen) && IsLastSettings(m_strRemembered))
        return;
    m_strRemembered = chosen;
    if (IsLastSettings(chosen))
        m_working.FromCurrentSettings();
    else
        m_working.Load(chosen);
    LoadValues();
}

void CPageSetDlg::SetUnit(bool mm)
{
    // Changes the unit of the shown face alone; the other keeps its own, so print can be in
    // millimetres while PDF is in inches.
    FaceUnit() = mm;
    m_insets->SetUnit(mm);
    if (m_shownFace == 0) {
        m_print->SetUnit(mm);
    } else {
        m_pdfLayout->SetUnit(mm);
        m_pdfRender->SetUnit(mm);
    }
}

// ---- OK ----------------------------------------------------------------------------------------------------

void CPageSetDlg::StoreValues()
{
    CPrintSettingConfig& print = m_working.print;
    CPdfConvertConfig& pdf = m_working.pdf;
    // The fields hold the insets of the shown face only; those of the other face were saved when
    // it was left. With this line done, both inset members are up to date for the Put calls below.
    FaceInsets() = m_insets->Stored();
    MainUserPreference::m_nTaskType = m_taskType;
    m_print->Store(print, m_printMm);
    PutPrintInsets(m_printInsets, print);
    pdf.m_nUnit = m_pdfMm ? 1 : 0;
    m_pdfSize->Store(pdf);
    m_pdfOutput->Store(pdf);
    m_pdfLayout->Store(pdf);
    PutPdfInsets(m_pdfInsets, pdf);
    PutRenderOptions(m_pdfRender->Values(), pdf);
    pdf.m_strPrinterName = m_pdfPrinter->Stored();
}

// Returns true when OK may go on, which includes the last settings, no difference and a user who
// declines to save; false means that a save failed. Only print, PDF and papers are compared and
// written.
bool CPageSetDlg::SaveIntoNamedConfiguration()
{
    const QString name = m_configs->currentText();
    if (IsLastSettings(name))
        return true;
    CPrintSettingConfig print;
    CPdfConvertConfig pdf;
    CCandidatePaperList papers;
    print.Load(name);
    pdf.Load(name);
    papers.Load(name);
    const CCandidatePaperList& chosenPapers = MainUserPreference::m_cCandidatePaperList;
    // Compare is used here as true for a difference, so three false results mean there is nothing
    // to save.
    if (!m_working.print.Compare(print) && !m_working.pdf.Compare(pdf) && !chosenPapers.Compare(papers))
        return true;
    int answer = RememberedSaveAnswer();
    if (!answer) {
        int noMore = 0;
        answer = CModifyTips(name, noMore, this).exec() == QDialog::Accepted ? sys::IDOK : sys::IDCANCEL;
        // Either answer can be remembered, so a remembered refusal also skips the question from
        // then on.
        if (noMore)
            RememberedSaveAnswer() = answer;
    }
    if (answer != sys::IDOK)
        return true;
    // Stops at the first object that fails to save; those before it have been written by then.
    if (m_working.pdf.Save(name) && m_working.print.Save(name) && chosenPapers.Save(name))
        return true;
    sys::prompts().messageBox(QStringLiteral("配置“%1”无法保存。").arg(name), QString(), sys::MB_OK | sys::MB_ICONERROR);
    return false;
}

void CPageSetDlg::accept()
{
    // Both faces are checked whichever is shown, because both are stored.
    if (!m_print->printer->CheckPaperSize(PageSizeMessages()) || !m_print->margins->MarginsFit() ||
        !m_pdfLayout->MarginsFit())
        return;
    StoreValues();
    const int checked = m_print->printer->TakeChecks();
    // Must precede SaveIntoNamedConfiguration, which compares and saves the papers from
    // MainUserPreference and not from m_working.
    MainUserPreference::m_cCandidatePaperList = m_working.papers;
    // Asked for a print task only, and not when the printer group is in its single printer state.
    // OK closes the dialog through reject, so neither the save nor HandBack runs; Cancel returns
    // to the open dialog.
    if (m_taskType == 0 && !m_print->printer->SinglePrinter() && checked == 0) {
        const QString question = CResourceString(40056, "没有选择任何打印机，确定要关闭设置窗口吗？");
        if (sys::prompts().messageBox(question, QString(), sys::MB_OKCANCEL | sys::MB_ICONQUESTION) == sys::IDOK)
            reject();
        return;
    }
    // After a failed save the dialog stays open and m_working is not handed back.
    if (!SaveIntoNamedConfiguration())
        return;
    m_working.HandBack();
    QDialog::accept();
}
