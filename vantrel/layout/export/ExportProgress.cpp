/*
 * Passes progress steps on to a display that each operation asks for anew through Dialog(). When
 * there is none, the operation does nothing, so callers need no check of their own.
 */
#include "vantrel/layout/export/ExportProgress.h"

#include "platform/framework/UserPreference.h"

// The preference is tested before the source is called, so a source that makes its dialog on first
// use isn't made to do so while the user has the dialog switched off. An empty source also gives
// null.
CExportProgressDisplay* CExportProgress::Dialog() const
{
    if (!MainUserPreference::m_bShowDrawingExportProgressDlg || !m_source)
        return nullptr;
    return m_source();
}

void CExportProgress::StartExportProgress(const QString& text)
{
    if (CExportProgressDisplay* dlg = Dialog())
        dlg->Start(text);
}

void CExportProgress::StopExportProgress()
{
    if (CExportProgressDisplay* dlg = Dialog())
        dlg->Stop();
}

void CExportProgress::MeterExportProgress(const QString& name, const QString& path)
{
    if (CExportProgressDisplay* dlg = Dialog())
        dlg->Meter(name, path);
}

void CExportProgress::SetExportProgressLimit(int n)
{
    if (CExportProgressDisplay* dlg = Dialog())
        dlg->SetLimit(n);
}

void CExportProgress::SetExportProgressDlgLabel(const QString& text)
{
    if (CExportProgressDisplay* dlg = Dialog())
        dlg->SetLabel(text);
}

void CExportProgress::SetExportProgressDlgExoprtName(const QString& text)
{
    if (CExportProgressDisplay* dlg = Dialog())
        dlg->SetDocument(text);
}

void CExportProgress::SetExportProgressDlgExportedFilePath(const QString& path)
{
    if (CExportProgressDisplay* dlg = Dialog())
        dlg->SetLocation(path);
}
