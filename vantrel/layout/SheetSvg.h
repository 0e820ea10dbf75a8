#pragma once
// Laid-out sheets as SVG pictures in millimetres, to look at an arrangement without the view: the paper, its
// printable area (dashed) and every window with its file name, size, turn and shrink.
#include "vantrel/layout/PrintSheet.h"

#include <QByteArray>

// One sheet.
QByteArray SheetToSvg(const PrintSheet& sheet);
// All sheets of a layout, one below the other.
QByteArray ArrangementToSvg(const PrintSheetList& sheets);
