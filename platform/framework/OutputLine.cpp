/*
 * Turns a message or a report record into one line for the output pane. The code picks the kind,
 * and the kind alone then picks both prefix and colour. The record form builds on the
 * text-and-code form and appends the user messages after it.
 */
#include "platform/framework/OutputLine.h"

namespace {

OutputLineKind OutputLineKindOf(int code)
{
    if (code < 0)
        return OutputLineKind::Information;
    return code <= 17 ? OutputLineKind::Error : OutputLineKind::Warning;
}

QRgb OutputLineColour(OutputLineKind kind)
{
    switch (kind) {
    case OutputLineKind::Error:
        return qRgb(255, 0, 0);
    case OutputLineKind::Warning:
        return qRgb(8, 56, 255);
    case OutputLineKind::Information:
        break;
    }
    return qRgb(0, 0, 0);
}

}  // namespace

OutputLine FormatOutputLine(const QString& text, int code)
{
    OutputLine line;
    line.kind = OutputLineKindOf(code);
    line.colour = OutputLineColour(line.kind);
    switch (line.kind) {
    case OutputLineKind::Error:
        // The code goes in before the text is joined on, so a "%1" inside the text is not taken
        // for a placeholder.
        line.text = QStringLiteral("E%1:").arg(code) + text;
        break;
    case OutputLineKind::Warning:
        line.text = QStringLiteral("W%1:").arg(code) + text;
        break;
    case OutputLineKind::Information:
        line.text = text;
        break;
    }
    return line;
}

OutputLine FormatOutputLine(const CReportRecord& record)
{
    OutputLine line = FormatOutputLine(record.text, record.code);
    const QString separator = QStringLiteral(", ");
    // Text "t", code 3, an empty message 1 and message 2 "p" give "E3:t, , p".
    if (!record.userMessage2.isEmpty())
        line.text += separator + record.userMessage1 + separator + record.userMessage2;
    else if (!record.userMessage1.isEmpty())
        line.text += separator + record.userMessage1;
    return line;
}
