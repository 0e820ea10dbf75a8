#pragma once
// The process-wide user-abort flag of export runs and what every step polls between jobs and files.
#include <QString>
#include <QStringList>
#include <atomic>

class QPainter;

// 0 go on, nonzero: the user cancelled the output. Only the export progress dialog's Cancel sets it.
std::atomic<int>& UserAbortFlag();

// Pumps waiting events while the flag is clear; false when the flag is set or a quit arrived meanwhile.
// Print jobs pass their painter; polls between steps pass none.
bool PrintAbortProc(QPainter* dc = nullptr, int code = 0);

// The configured temporary folder (created with its parents), else the user's documents folder.
QString GetOutputTempFolder();

// Moves the temporary plot, PDF and log files ("VNTmp*.plt", "*.pdf", "*.log") of the folder to the
// desktop trash; other files stay and failures are ignored. Gives where each moved file went.
QStringList CleanOutputTempFiles(const QString& folder);
