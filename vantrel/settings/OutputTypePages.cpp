/*
 * Collects the file types to write and sends button clicks on to other settings dialogs. The type
 * dialog turns its ticks into three public flags on OK, which its caller reads afterwards. The two
 * settings pages keep no values of their own: their buttons work on the context's settings or pass
 * a configuration name to a plug-in. Whatever their handlers refer to must therefore outlive the
 * page.
 */
#include "vantrel/settings/OutputTypePages.h"

#include "platform/framework/ResourceString.h"
#include "platform/framework/UserPreference.h"
#include "vantrel/settings/AllSettingsContext.h"
#include "vantrel/settings/DialogKit.h"
#include "vantrel/settings/OptionGroups.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CSelectOutputTypeDlg::CSelectOutputTypeDlg(QWidget* parent)
    : QDialog(parent), m_dwg(dlgkit::Named(new QCheckBox(QStringLiteral("DWG文件")), IDC_DWG)),
      m_plt(dlgkit::Named(new QCheckBox(QStringLiteral("PLT文件")), IDC_PLT)),
      m_pdf(dlgkit::Named(new QCheckBox(QStringLiteral("PDF文件")), IDC_PDF))
{
    setObjectName(QString::number(IDD));
    setWindowTitle(CResourceString(40908, "HarluneVantrel"));
    auto* layout = new QGridLayout(this);
    QPushButton* all = dlgkit::Button(QStringLiteral("全选"), IDC_ALL);
    QPushButton* none = dlgkit::Button(QStringLiteral("全不选"), IDC_NONE);
    layout->addWidget(m_dwg, 0, 0);
    layout->addWidget(all, 0, 1);
    layout->addWidget(m_plt, 1, 0);
    layout->addWidget(none, 1, 1);
    layout->addWidget(m_pdf, 2, 0);
    layout->addLayout(dlgkit::OkCancelRow(this), 3, 0, 1, 2);
    setMinimumSize(dlgkit::DluX(202), dlgkit::DluY(108));
    // The connections below each copy this lambda, which holds nothing but the this pointer, so it
    // stays usable after the constructor has returned.
    const auto tick = [this](bool on) {
        for (QCheckBox* box : {m_pdf, m_plt, m_dwg})
            box->setChecked(on);
    };
    connect(all, &QPushButton::clicked, this, [tick] { tick(true); });
    connect(none, &QPushButton::clicked, this, [tick] { tick(false); });
}

// OK is accepted with no box ticked too, leaving fresh flags at 0, so a caller has to look at the
// flags and not just at the dialog result. DWG and PDF ticked gives m_bDwg = 1, m_bPdf = 1, m_bPlt
// = 0.
void CSelectOutputTypeDlg::accept()
{
    if (m_dwg->isChecked())
        m_bDwg = 1;
    if (m_pdf->isChecked())
        m_bPdf = 1;
    if (m_plt->isChecked())
        m_bPlt = 1;
    QDialog::accept();
}

// The handlers capture context by reference and ask it for the name at each click, so a name
// changed while the page is open is the one used.
CShowDWGSetDlg::CShowDWGSetDlg(AllSettingsContext& context, QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(IDD));
    auto* layout = new QGridLayout(this);
    QPushButton* dwg = dlgkit::Button(QStringLiteral("DWG文件..."), IDC_DWG);
    QPushButton* pdf = dlgkit::Button(QStringLiteral("PDF文件.."), IDC_PDF);
    QPushButton* plt = dlgkit::Button(QStringLiteral("PLT文件..."), IDC_PLT);
    QPushButton* ovg = dlgkit::Button(QStringLiteral("Orvane文件..."), IDC_OVG);
    int row = 0;
    for (QPushButton* button : {dwg, pdf, plt, ovg})
        layout->addWidget(button, row++, 0);
    auto* text = new QLabel(QStringLiteral(
        "针对不同类型的文件(例如：DWG,PDF,PLT,Orvane文件...)，设置如何识别图框，图纸打印时使用的打印样式。字体以及打印质量等特别设置"));
    text->setWordWrap(true);
    // The text spans four rows, one for each button in column 0; another button needs a larger
    // span.
    layout->addWidget(text, 0, 1, 4, 1);
    layout->setColumnStretch(1, 1);
    // The plug-ins' answers are not used here: their dialogs store the configuration themselves.
    // In memory (a task's own configuration among them) the working set's DWG settings are edited, so the
    // task's plot style table shows there and a change reaches the task.
    connect(dwg, &QPushButton::clicked, this, [&context] {
        if (context.IsInMemory())
            DWGUserPreference::ChangeSettingInMemory(context.WorkingSet().m_cDwgSettingConfig);
        else
            DWGUserPreference::ChangeSetting(context.ConfigurationName());
    });
    connect(pdf, &QPushButton::clicked, this, [&context] { PDFUserPreference::ChangeSetting(context.ConfigurationName()); });
}

COtherSetDlg::COtherSetDlg(AllSettingsContext* context, QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(IDD));
    // The name is copied here and captured by value, so the DWG button keeps using the name that
    // was valid at construction.
    const QString name = context ? context->ConfigurationName() : MainUserPreference::m_strCurrentIndustry;
    // These bind references, not copies: without a context the file output buttons are given the
    // current settings objects themselves.
    CPrintSettingConfig& print = context ? context->WorkingPrintSettings() : MainUserPreference::m_cPrintSettingConfig;
    CPdfConvertConfig& pdf = context ? context->WorkingPdfSettings() : MainUserPreference::m_cPdfConvertConfig;
    auto* layout = new QVBoxLayout(this);
    QPushButton* dwg = dlgkit::Button(QStringLiteral("DWG文件拆图设置..."), IDC_DWG_OUTPUT);
    layout->addWidget(dwg);
    layout->addWidget(OpensFileOutput(dlgkit::Button(QStringLiteral("PLT文件输出设置…"), IDC_PLT_OUTPUT), true, print));
    layout->addWidget(OpensFileOutput(dlgkit::Button(QStringLiteral("PDF文件输出设置"), IDC_PDF_OUTPUT), false, pdf));
    layout->addStretch();
    connect(dwg, &QPushButton::clicked, this, [name] { DWGUserPreference::ChangeDwgOutputSetting(name); });
}
