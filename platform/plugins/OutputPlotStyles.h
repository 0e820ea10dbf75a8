#pragma once
// The plot style table that output (print, preview, PDF and plot files) draws DXF and DWG drawings with: the
// one the DXF reader's settings name (CDwgSettingConfig::m_strPlotStyleFile, the task's, else the user's).
// The screen never uses one.
#include "platform/drawkit/PlotStyleTable.h"

#include <QString>
#include <memory>

class CViewContex;

namespace plugins {

// The table of the output job (a COutputContex; other contexts are the screen's), looked for once per job: the name as given, beside
// `drawingFile` (the drawing's file; empty: none), then in supportFolder(). One that cannot be found or read is reported once per job
// (warning 21 with the name and the reason) and the drawing prints without it. Null on screen, when the
// settings name no table, and when it cannot be used.
std::shared_ptr<const drawkit::PlotStyleTable> outputPlotStyles(const CViewContex* context, const QString& drawingFile);

// The user's folder of support files (plot style tables), which warning 21 asks to copy the table into.
QString supportFolder();

}  // namespace plugins
