// bench_idle_sheets <folder> [entities]: ten drawings for the idle-time measurement, two on each paper
// from A0 to A4 (A4 upright), each with its own seed, written as "sheet-<n>-<paper>.dxf".
#include "vantrel/print/tests/A3Sheet.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const int entities = args.size() > 1 ? args[1].toInt() : 3000;
    if (args.isEmpty() || args.size() > 2 || entities < 3 || !QDir().mkpath(args[0])) {
        QTextStream(stderr) << "usage: bench_idle_sheets <folder> [entities, at least 3]\n";
        return 2;
    }
    const struct {
        const char* name;
        QSizeF paper;
    } papers[] = {{"A0", {1189, 841}}, {"A1", {841, 594}}, {"A2", {594, 420}}, {"A3", {420, 297}}, {"A4", {210, 297}}};
    const QDir folder(args[0]);
    for (int n = 0; n < 10; ++n) {
        const auto& paper = papers[n % 5];
        WriteSheet(folder.filePath(QStringLiteral("sheet-%1-%2.dxf").arg(n).arg(QLatin1String(paper.name))), n,
                   entities, paper.paper);
    }
    return 0;
}
