#include "vantrel/layout/export/ExportProgress.h"

#include "platform/framework/ResourceString.h"
#include "platform/framework/UserPreference.h"
#include "vantrel/layout/export/ExportProgressDlg.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

namespace {

void Centre(QWidget& dialog)
{
    const QWidget* parent = dialog.parentWidget();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = parent ? parent->geometry() : screen ? screen->availableGeometry() : QRect();
    if (area.isValid())
        dialog.move(area.center() - dialog.rect().center());
}

}  // namespace

CExportProgressDlg* CExportProgress::Dialog() const
{
    if (!MainUserPreference::m_bShowDrawingExportProgressDlg || !m_source)
        return nullptr;
    return m_source();
}

void CExportProgress::StartExportProgress(const QString& text)
{
    CExportProgressDlg* dlg = Dialog();
    if (!dlg)
        return;
    if (!text.isNull())
        dlg->Label()->setText(text);
    dlg->Bar()->setValue(dlg->Bar()->minimum());
    Centre(*dlg);
    dlg->show();
    dlg->repaint();
}

void CExportProgress::StopExportProgress()
{
    CExportProgressDlg* dlg = Dialog();
    if (!dlg)
        return;
    dlg->Label()->setText(CResourceString(168, "就绪"));
    dlg->Bar()->setValue(dlg->Bar()->minimum());
    dlg->hide();
}

void CExportProgress::MeterExportProgress(const QString& name, const QString& path)
{
    CExportProgressDlg* dlg = Dialog();
    if (!dlg)
        return;
    if (!name.isNull())
        dlg->Document()->setText(name);
    if (!path.isNull())
        dlg->SetLocation(path);
    QProgressBar* bar = dlg->Bar();
    bar->setValue(std::min(bar->value() + 1, bar->maximum()));
    dlg->repaint();
}

void CExportProgress::SetExportProgressLimit(int n)
{
    if (CExportProgressDlg* dlg = Dialog())
        dlg->Bar()->setRange(0, quint16(n));
}

void CExportProgress::SetExportProgressDlgLabel(const QString& text)
{
    if (CExportProgressDlg* dlg = Dialog())
        dlg->Label()->setText(ShortenedExportLabel(text));
}

void CExportProgress::SetExportProgressDlgExoprtName(const QString& text)
{
    CExportProgressDlg* dlg = Dialog();
    if (dlg && !text.isNull())
        dlg->Document()->setText(text);
}

void CExportProgress::SetExportProgressDlgExportedFilePath(const QString& path)
{
    if (CExportProgressDlg* dlg = Dialog())
        dlg->SetLocation(path);
}
