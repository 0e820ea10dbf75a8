#pragma once
// Our reader of plot files: HP-GL and HP-GL/2 (with encoded polylines), inside PCL or PJL wrappers.
// Handled: IN DF IP PS SC RO SP PU PD PA PR PE PM FP EP CI WG AA AR EA ER RA RR LT FT PW LB LO SI DI DT; every
// other command is skipped with its parameters. Plotter units become millimetres (40 per millimetre unless the
// settings say otherwise). Line types are drawn as their dashes and hatching fill types as their lines.
// Malformed input never throws: what cannot be read is skipped, and the number of skipped commands is
// counted. What a file draws is bounded (paths, texts and points by the file's size, with a floor): past that
// the file is read no further and `overBudget` is set.
#include "platform/plugins/Scene.h"

#include <QByteArray>

namespace plugins {

struct HpglOptions {
    double unitsPerMm = 40;
    bool rotate = false;  // turn the plot a quarter counter-clockwise
};

struct HpglResult {
    Scene scene;
    int commands = 0;         // commands recognised
    int skippedCommands = 0;  // unknown or malformed
    bool overBudget = false;  // the file draws more than a plot file may: refuse it
};

HpglResult parseHpgl(const QByteArray& data, const HpglOptions& options = {});

}  // namespace plugins
