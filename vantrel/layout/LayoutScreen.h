#pragma once
// Placement arithmetic of the layout view: where the sheets and windows land in device units, how large the
// scroll extent is and which zoom a new view starts at. Pure arithmetic apart from
// UpdateDrawingWindowLocation, which hands every laid-out window its rectangle.
#include "vantrel/layout/PrintSheet.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <optional>

class CPrintSettingConfig;
class CCandidatePaperList;

namespace layout {

constexpr double kSheetSpacing = 20;  // mm above the first sheet and between sheets

// Zoom a new view starts at, from the widest paper in use (tenths of a millimetre): ≥ 8410 0.2, ≥ 4200
// 0.3, ≥ 297 0.5, else 1.0.
double InitialZoom(const CPrintSettingConfig& print, const CCandidatePaperList& papers);

// Scroll extent in millimetres: the widest sheet and the stacked sheets, or without sheets room for one
// paper of the print settings (or of the widest candidate paper).
QSizeF ScrollExtent(const PrintSheetList& sheets, const CPrintSettingConfig& print, const CCandidatePaperList& papers);
// The blank paper a view without sheets shows (portrait, no margins): the print settings' paper, or with
// candidate papers the widest enabled one; whole millimetres as the configuration's tenths divide.
QSizeF EmptyPaper(const CPrintSettingConfig& print, const CCandidatePaperList& papers);
// The scroll extent in device units; pixelsPerMm is the device's LOGPIXELSX / 25.4 (zoom not applied).
QSize ScrollSize(const QSizeF& extent, double pixelsPerMm, double zoom);

// Top-left corner of every sheet's paper, in device units of the whole scroll extent; s = device pixels
// per millimetre at the present zoom, totalWidth the scroll extent's width in device units.
QList<QPoint> SheetOrigins(const PrintSheetList& sheets, int totalWidth, double s);

// Origin (mm, relative to the paper's corner) of a row's content on its sheet.
QMPoint RowOrigin(const PrintSheet& sheet, const PrintSheetRow& row);
// A window's device rectangle on its sheet (right and bottom edges outside, as hit testing wants them).
QRect WindowRect(const PrintSheet& sheet, const PrintSheetRow& row, const QMRect& window, const QPoint& paper, double s);

// Gives every laid-out window its device rectangle (CDrawingWindow::SetLogRectOnScreen).
void UpdateDrawingWindowLocation(const PrintSheetList& sheets, int totalWidth, double s);

// Zooming keeps a scroll position proportional: trunc(position × ratio) within [0, limit].
int ZoomedScrollPosition(int position, double ratio, int limit);
// The scroll position that brings a point of the full extent (device units) to the view, within the
// scroll range.
int ScrollPositionFor(int point, int extent, int minimum, int maximum);
// The zoom combo box: "150%" is 1.5, no selection reads as "5%"; a text that is no positive number gives
// nothing (the zoom stays). ZoomText is the entry that shows a zoom ("%u%%" of trunc(zoom × 100)).
std::optional<double> ZoomFromText(const QString& text);
QString ZoomText(double zoom);

}  // namespace layout
