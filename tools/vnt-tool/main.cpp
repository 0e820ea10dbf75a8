// vnt-tool: the task road without a display.
//   vnt-tool new [--add <file or folder>...] --save <task.vnt>
//   vnt-tool dump <task.vnt>
//   vnt-tool arrange <task.vnt> [--svg <sheets.svg>]
// Output-pane lines and the results go to standard output; the exit code is 0 on success, 1 when the task
// could not be made, opened, saved or drawn, 2 for a wrong command line.
#include "platform/framework/UserPreference.h"
#include "platform/system/AtomicFile.h"
#include "vantrel/layout/SheetSvg.h"
#include "tools/vnt-tool/TaskRoad.h"
#include "vantrel/layout/LayoutModel.h"
#include "vantrel/core/CoreClasses.h"

#include <QGuiApplication>

namespace {

constexpr int kUsageError = 2;

int Usage(QTextStream& err)
{
    err << "usage: vnt-tool new [--add <file or folder>...] --save <task.vnt>\n"
           "       vnt-tool dump <task.vnt>\n"
           "       vnt-tool arrange <task.vnt> [--svg <sheets.svg>]\n";
    return kUsageError;
}

int NewTask(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QStringList files;
    QString save;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--save") && i + 1 < args.size())
            save = args[++i];
        else if (args[i] == QStringLiteral("--add"))
            continue;
        else if (args[i].startsWith(QStringLiteral("--")))
            return Usage(err);
        else
            files.append(args[i]);
    }
    if (save.isEmpty())
        return Usage(err);
    CTaskRoad road;
    if (!road.EngineRunning() || !road.New()) {
        err << "vnt-tool: the task could not be set up\n";
        return 1;
    }
    road.Add(files);
    road.PrintSheets(out);
    if (!road.Save(save)) {
        err << "vnt-tool: " << save << " was not written\n";
        return 1;
    }
    out << "saved " << save << Qt::endl;
    return 0;
}

int OpenAnd(const QString& path, QTextStream& err, const std::function<int(CTaskRoad&)>& work)
{
    CTaskRoad road;
    if (!road.Open(path)) {
        err << "vnt-tool: " << path << " could not be opened\n";
        return 1;
    }
    return work(road);
}

int Arrange(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QString svg;
    if (args.size() == 3 && args[1] == QStringLiteral("--svg"))
        svg = args[2];
    else if (args.size() != 1)
        return Usage(err);
    return OpenAnd(args[0], err, [&](CTaskRoad& road) {
        road.PrintSheets(out);
        if (svg.isEmpty())
            return 0;
        if (!sys::writeFileAtomically(svg, ArrangementToSvg(road.Document().GetLayoutModel()->m_sheets))) {
            err << "vnt-tool: " << svg << " was not written\n";
            return 1;
        }
        out << "wrote " << svg << Qt::endl;
        return 0;
    });
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");  // a road without a display
    QGuiApplication app(argc, argv);  // the PDF reader paints through QtGui
    QTextStream out(stdout), err(stderr);
    const ConsolePane pane(out);
    RegisterCoreClasses();
    MainUserPreference::readFromRegistry();
    DWGUserPreference::readFromRegistry();
    PDFUserPreference::readFromRegistry();
    PLTUserPreference::readFromRegistry();

    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return Usage(err);
    const QString command = args.takeFirst();
    if (command == QStringLiteral("new"))
        return NewTask(args, out, err);
    if (command == QStringLiteral("dump") && args.size() == 1)
        return OpenAnd(args[0], err, [&](CTaskRoad& road) {
            road.Dump(out);
            return 0;
        });
    if (command == QStringLiteral("arrange") && !args.isEmpty())
        return Arrange(args, out, err);
    return Usage(err);
}
