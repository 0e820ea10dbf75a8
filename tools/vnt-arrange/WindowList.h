#pragma once
// The tool's input: one drawing per line, "width height [name]" in millimetres; blank lines and lines
// starting with '#' are skipped.
#include <QList>
#include <QString>

struct ListedWindow {
    double width = 0, height = 0;
    QString name;
};

// Throws std::runtime_error naming the line for a line that is not two positive finite sizes (at most
// 100 m) and an optional name.
QList<ListedWindow> ParseWindowList(const QString& text);
