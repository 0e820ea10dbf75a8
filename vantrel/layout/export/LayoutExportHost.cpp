/*
 * Gives the export queue one task's type, settings and re-arrangement by passing each call on to
 * the layout model and its project. Settings are looked up in the project first, and the user
 * preference object stands in when none is found.
 */
#include "vantrel/layout/export/LayoutExportHost.h"

#include "platform/framework/UserPreference.h"
#include "vantrel/core/VantrelProject.h"
#include "vantrel/layout/LayoutModel.h"
#include "vantrel/layout/SheetArrangement.h"

namespace {

// Returns a reference, not a copy, so the queue's write to m_bPlotFile reaches the object itself;
// `fallback` must not be null when the id opens nothing.
template <class T>
T& StoredOr(const CInforDbObjectID& id, T* fallback)
{
    const HlSmartPtr<T> stored = id.SafeOpenObject(0);
    return stored ? *stored : *fallback;  // the store keeps the object alive
}

}  // namespace

int CLayoutExportHost::GetTaskType() const { return m_layout.Project().m_nTaskType; }

void CLayoutExportHost::SetTaskType(int type) { m_layout.Project().m_nTaskType = type; }

CPrintSettingConfig& CLayoutExportHost::PrintSettings()
{
    return StoredOr(m_layout.Project().PrintSettingConfig(), MainUserPreference::PrintSettingConfig());
}

CPdfConvertConfig& CLayoutExportHost::PdfSettings()
{
    return StoredOr(m_layout.Project().PdfConvertConfig(), MainUserPreference::PdfConvertConfig());
}

CDwgOutputConfig& CLayoutExportHost::DwgOutputSettings()
{
    const HlSmartPtr<CDwgOutputConfig> custom = m_layout.Project().FindCustomConfig(QStringLiteral("CDwgOutputConfig"));
    return custom ? *custom : *DWGUserPreference::DwgOutputConfig();
}

void CLayoutExportHost::ReArrange() { CSheetArrangement(m_layout).ReArrange(nullptr); }
