#pragma once
// What vnt-probe prints for one file: its view ports (form, size, scale, label) and, with an extraction
// configuration, the fields read from each; problems as output-pane lines.
#include <QString>
#include <QStringList>

class CInforDiggerConfig;

struct ProbeResult {
    QStringList lines;
    bool read = false;  // false when no reader could read the file
};

ProbeResult probeFile(const QString& path, const CInforDiggerConfig* config);
