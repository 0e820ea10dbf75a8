#pragma once
// Our reader of plot files: HP-GL and HP-GL/2 (with encoded polylines), inside PCL or PJL wrappers.
// Handled: IN DF IP SC SP PU PD PA PR PE CI AA AR EA ER RA RR PW LB SI DI DT; every other command is skipped
// with its parameters. Plotter units become millimetres (40 per millimetre unless the settings say
// otherwise). Malformed input never throws: what cannot be read is skipped, and the number of skipped
// commands is counted.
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
};

HpglResult parseHpgl(const QByteArray& data, const HpglOptions& options = {});

}  // namespace plugins
