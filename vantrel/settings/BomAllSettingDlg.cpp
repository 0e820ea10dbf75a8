#include "vantrel/settings/BomAllSettingDlg.h"

#include "platform/framework/InforProject.h"
#include "platform/framework/ResourceString.h"
#include "platform/framework/UserPreference.h"
#include "platform/system/Prompt.h"
#include "vantrel/core/VantrelDoc.h"
#include "vantrel/settings/BomTableSetDlg.h"
#include "vantrel/settings/DialogKit.h"
#include "vantrel/settings/DrawingSetDlg.h"
#include "vantrel/settings/FrameListEditDlg.h"
#include "vantrel/settings/OutputSetPages.h"
#include "vantrel/settings/OutputTypePages.h"
#include "vantrel/settings/ScaleListEditDlg.h"
#include "vantrel/settings/SettingsScope.h"
#include "vantrel/settings/SignatureDlg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <functional>

CBomAllSettingDlg::CBomAllSettingDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("图纸信息提取及汇总表设置"));
    auto* layout = new QVBoxLayout(this);
    m_name = dlgkit::WrappingLabel(IDC_NAME);
    layout->addWidget(m_name);
    m_tabs = dlgkit::Named(new QTabWidget, IDC_TABS);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(dlgkit::OkCancelRow(this));
}

QString CBomAllSettingDlg::ConfigurationName() const
{
    return m_bTaskEntry ? CInforProject::kLastSettings : m_strConfigName;
}

bool CBomAllSettingDlg::ReadTaskConfig(CSettingConfig& config) const
{
    const HlSmartPtr<CSettingConfig> task = m_pTask ? m_pTask->TaskConfig(config.GetRuntimeClass()) : nullptr;
    if (!task)
        return false;
    config.Assign(*task);
    return true;
}

bool CBomAllSettingDlg::ReadWorkingConfig(CSettingConfig& config)
{
    const CSettingConfig* held = m_bInMemory ? m_set.Find(config.GetRuntimeClass()) : nullptr;
    if (!held)
        return false;
    config.Assign(*held);
    return true;
}

// The pages are made before the dialog is first sized and placed, so that it opens at its size, centred.
void CBomAllSettingDlg::setVisible(bool visible)
{
    if (visible)
        InitDialog();
    QDialog::setVisible(visible);
}

void CBomAllSettingDlg::InitDialog()
{
    if (m_plt)
        return;
    if (!m_strConfigName.isEmpty())
        m_name->setText(CResourceString(40726, "配置名称").Text() + QLatin1Char('\t') + dlgkit::Breakable(m_strConfigName));
    LoadFrameSizes();
    MakePages();
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) { OnTabActivated(index); });
}

void CBomAllSettingDlg::LoadFrameSizes()
{
    m_framesReadable = CSettingsScope(this, ConfigurationName())
                           .ReadReported(m_frames, MainUserPreference::m_cPredefineDrawingFormList,
                                         QStringLiteral("CBomAllSettingDlg::OnInitDialog"));
    m_set.m_cPredefineDrawingFormList = m_frames;
}

void CBomAllSettingDlg::MakePages()
{
    m_plt = new CPltSetDlg(this, nullptr);
    m_pdfPage = new CPDFSetDlg(this, nullptr);
    m_output = new COtherSetDlg(this, nullptr);
    m_fileTypes = new CShowDWGSetDlg(*this, nullptr);
    m_extraction = new CDrawingSetDlg(this, nullptr);
    m_summary = new CBomTableSetDlg(this, nullptr);
    m_framePage = new CFrameListEditDlg(m_frames, nullptr);
    m_scales = new CScaleListEditDlg(this, nullptr);
    const std::pair<QDialog*, QString> tabs[] = {
        {m_plt, CResourceString(40730, "图纸打印/PLT")},  {m_pdfPage, CResourceString(40731, "PDF转换")},
        {m_output, CResourceString(40913, "图纸输出设置")}, {m_fileTypes, CResourceString(40727, "图纸处理设置")},
        {m_extraction, CResourceString(40728, "图信息提取")}, {m_summary, CResourceString(40729, "汇总表")},
        {m_framePage, CResourceString(40732, "图纸幅面")},   {m_scales, CResourceString(40733, "图纸比例")},
    };
    for (const auto& [page, text] : tabs) {
        page->setWindowFlags(Qt::Widget);
        page->installEventFilter(this);
        m_tabs->addTab(page, text);
    }
    // Made with the pages, but without a tab: it carries no settings.
    m_signature = new CSignatureDlg(m_tabs);
    m_signature->setWindowFlags(Qt::Widget);
    m_signature->hide();
    m_nTabSwitchState = 2;
}

// Escape and Enter that reach a page end this dialog, never the page alone (which would leave its tab empty).
bool CBomAllSettingDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched != this) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            QDialog::keyPressEvent(static_cast<QKeyEvent*>(event));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The frame-size page edits the shared list in place; it is stored when a page that reads the list is
// shown and reloaded when the frame-size page is shown again after such a page.
void CBomAllSettingDlg::OnTabActivated(int index)
{
    QWidget* page = m_tabs->widget(index);
    if (page == m_framePage) {
        if (m_nTabSwitchState == 2) {
            m_framePage->List().setRowCount(0);
            m_framePage->FillFormList();
        }
        m_nTabSwitchState = 1;
    } else if (page == m_fileTypes || page == m_output) {
        if (m_nTabSwitchState == 1)
            m_framePage->SaveFormList();
        m_nTabSwitchState = 2;
    } else if (page == m_extraction) {
        m_extraction->BuildTabs();
    } else if (page == m_pdfPage) {
        m_pdfPage->OnActivate();
    } else if (page == m_summary) {
        m_summary->OnActivate();
    }
}

// Runs a page's OK (confirm, or the page's accept); false when the page refused (it then stays as it was,
// shown when it is the tab's).
bool CBomAllSettingDlg::PageAccepts(QDialog& page, const std::function<void()>& confirm)
{
    page.setResult(0);
    if (confirm)
        confirm();
    else
        page.accept();
    if (m_tabs->currentWidget() == &page)
        page.show();
    if (page.result() == QDialog::Accepted)
        return true;
    ShowPage(page);
    return false;
}

void CBomAllSettingDlg::ShowPage(QDialog& page)
{
    m_tabs->setCurrentWidget(&page);
    page.show();
}

bool CBomAllSettingDlg::SaveFrameSizes()
{
    // A list that could not be read is written only once edited: until then its file is kept.
    const bool edited = m_frames.Compare(m_set.m_cPredefineDrawingFormList) != 0;
    m_set.m_cPredefineDrawingFormList = m_frames;
    if (m_bTaskEntry || (!m_framesReadable && !edited) || m_frames.Save(m_strConfigName))
        return true;
    sys::prompts().messageBox(QStringLiteral("配置“%1”的图纸幅面列表无法保存。").arg(m_strConfigName), QString(),
                              sys::MB_OK | sys::MB_ICONERROR);
    return false;
}

void CBomAllSettingDlg::accept()
{
    InitDialog();
    // Every page that can refuse is asked before any page stores, so that a refusal leaves the configuration
    // as it was; then the pages store in their order.
    if (!PageAccepts(*m_framePage))
        return;
    const CPltSetDlg::Verdict plt = m_plt->Check();
    if (plt == CPltSetDlg::Verdict::kRefuse)
        return ShowPage(*m_plt);
    for (QDialog* page : {static_cast<QDialog*>(m_summary), static_cast<QDialog*>(m_extraction), m_fileTypes})
        if (!PageAccepts(*page))
            return;
    if (!PageAccepts(*m_plt, [this, plt] { m_plt->AcceptChecked(plt); }))
        return;
    for (QDialog* page : {static_cast<QDialog*>(m_pdfPage), static_cast<QDialog*>(m_scales), m_output})
        if (!PageAccepts(*page))
            return;
    if (!SaveFrameSizes())
        return;
    MainUserPreference::m_cPredefineDrawingFormList = m_frames;
    End(QDialog::Accepted);
}

// A new configuration is written even when cancelled, under its name and without any check; the current
// settings keep nothing of it. An existing one is left alone.
void CBomAllSettingDlg::reject()
{
    InitDialog();
    if (m_bNewConfig) {
        m_summary->WorkingConfig().Save(m_strConfigName);
        m_extraction->DiggerConfig().Save(m_strConfigName);
        m_plt->SaveUnchecked();
        m_pdfPage->WorkingPdfSettings().Save(m_strConfigName);
        m_scales->SaveToConfiguration();
        m_frames.Save(m_strConfigName);
    }
    End(QDialog::Rejected);
}

void CBomAllSettingDlg::End(int result)
{
    m_bInMemory = false;
    m_bTaskSource = false;
    done(result);
}
