#pragma once
// The layout's sheets as one SVG picture in millimetres: the sheets one below the other, each with its
// printable area and its drawing windows labelled by file name.
#include "vantrel/layout/PrintSheet.h"

#include <QByteArray>

QByteArray ArrangementToSvg(const PrintSheetList& sheets);
