#pragma once
// The one format of output-pane lines: information (negative code) is the text alone in black, codes 0 to 17
// are errors "E%d:%s" in red, 18 and above warnings "W%d:%s" in blue.
#include "platform/framework/Report.h"

#include <QRgb>
#include <QString>

enum class OutputLineKind { Information, Error, Warning };

struct OutputLine {
    QString text;
    OutputLineKind kind = OutputLineKind::Information;
    QRgb colour = 0;
};

// A text with a code (the pane's OutPutMsg(text, code)).
OutputLine FormatOutputLine(const QString& text, int code);
// A report record: the coded text, then ", " and user message 1 and ", " and user message 2 when message 2
// is present (message 1 then appears even when empty), else ", " and message 1 when that is present.
OutputLine FormatOutputLine(const CReportRecord& record);
