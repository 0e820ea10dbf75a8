/*
 * Runs the information extraction over a drawing's view ports and lets go of the drawings
 * afterwards. DigInformation extracts each active table from each view port, overwrites the system
 * fields and hands the tables to the view port, where drawing windows look them up. ReleaseDrawing
 * belongs after that, since extraction reads the texts the view ports still hold.
 */
#include "platform/framework/DrawingDoc.h"

#include "platform/framework/InforExtractor.h"
#include "platform/framework/MeterScope.h"
#include "platform/framework/Progress.h"
#include "platform/framework/WholeDrawings.h"

#include <QFileInfo>
#include <utility>

HL_IMPLEMENT_DYNAMIC(CDrawingDoc, CInforObject)

void CDrawingDoc::Fields(FieldVisitor& v) { v.Value("FileName", m_strFileName, 0); }

namespace {

// A field with the system option holds the window's system property, never text read from a rectangle.
void fillSysFields(CInforTable& table, const CDrawingWindow& window)
{
    for (int i = 0; i < table.m_fields.size(); ++i) {
        if (!(table.m_fields[i].m_nOptions & CInforField::kSystem))
            continue;
        // Stays empty when the name is no known system property, so text extracted for such a
        // field is wiped rather than kept.
        QString value;
        window.GetSysProperty(table.m_fields[i].m_strName, value);
        for (CInforTableRecord& record : table.m_records)
            if (i < record.m_values.size())
                record.m_values[i] = value;
    }
}

}  // namespace

int CDrawingDoc::DigInformation(int /*flag*/, const CInforDiggerConfig* config, CDiggerContex* context)
{
    if (!config)
        return -1;
    CMeterScope meter(context, QFileInfo(m_strFileName).fileName(), int(m_viewPorts.size()));
    int activeTables = 0, tablesFound = 0;
    for (const HlSmartPtr<CViewPort>& viewPort : m_viewPorts) {
        if (context && context->IsCanceled()) {
            // View ports handled before the cancellation keep their new tables; the rest keep what
            // they had.
            context->m_nStatus = kContextFailed;
            return -1;
        }
        const CInforExtractor extractor(*viewPort, viewPort->Texts());
        const CDrawingWindow window(viewPort, m_strFileName, 1);
        QList<CInforTable> tables;
        for (const CInforTableConfig& tableConfig : config->m_tables) {
            if (tableConfig.m_nFlags & CInforTableConfig::kInactive)
                continue;
            ++activeTables;
            tables.append(extractor.Extract(tableConfig));
            // Counted before the system fields are filled in, so a file name or scale written into
            // a table doesn't make it count as found.
            tablesFound += tables.last().IsEmpty() ? 0 : 1;
            fillSysFields(tables.last(), window);
        }
        viewPort->SetInforTables(std::move(tables));
        meter.Step();
    }
    // Both counts run over all view ports: 2 active tables on 3 view ports give 6, and -2 needs
    // all 6 empty. Without view ports or active tables the result is 0.
    return activeTables > 0 && tablesFound == 0 ? -2 : tablesFound;
}

void CDrawingDoc::ClearInforTables(CDiggerContex* /*context*/)
{
    for (const HlSmartPtr<CViewPort>& viewPort : m_viewPorts)
        viewPort->ClearInforTables();
}

void CDrawingDoc::ReleaseDrawing(bool keepScreen, CWholeDrawings* whole)
{
    const std::shared_ptr<const void> reading = std::exchange(m_readingHold, nullptr);  // given back last
    if (whole) {
        // A null hold means no room in the budget, and the drawing is released below like any
        // other.
        if (const std::shared_ptr<const void> hold = whole->TryHold(QFileInfo(m_strFileName).size())) {
            for (const HlSmartPtr<CViewPort>& viewPort : m_viewPorts)
                viewPort->KeepWhole(hold);
            return;
        }
    }
    for (const HlSmartPtr<CViewPort>& viewPort : m_viewPorts)
        viewPort->ReleaseDrawing(m_strFileName, keepScreen);
}

void CDrawingDoc::CreateDefaultDrawingWindow(QList<HlSmartPtr<CDrawingWindow>>& windows, int unit) const
{
    for (const HlSmartPtr<CViewPort>& viewPort : m_viewPorts) {
        windows.append(HlSmartPtr<CDrawingWindow>(new CDrawingWindow(viewPort, m_strFileName, unit)));
    }
}
