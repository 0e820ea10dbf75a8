#pragma once
// What vnt-probe prints for one file: its view ports (form, size, scale, label) and, with an extraction
// configuration, the fields read from each; problems as output-pane lines.
#include <QString>
#include <QStringList>

class CInforDiggerConfig;

struct ProbeResult {
    QStringList lines;
    bool read = false;    // false when no reader could read the file
    bool errors = false;  // an error line ("E…") among the lines
};

ProbeResult probeFile(const QString& path, const CInforDiggerConfig* config);
