#pragma once
// One laid-out sheet as an SVG picture in millimetres: the paper, its printable area (dashed) and every
// window with its name and size.
#include "vantrel/layout/PrintSheet.h"

#include <QByteArray>

QByteArray SheetToSvg(const PrintSheet& sheet);
