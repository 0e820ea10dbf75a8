// A host program that links libordrane.so: loading the library starts the run log beside this program.
// Each argument is one command, run in order; results are printed as "name=value" lines.
//   trace:<kind>:<user>:<text>   COvCappDpTrace(user).TraceInfo(text, kind)
//   wait:<ms>                    moves a scripted clock on (installed by the first wait; it stays for the
//                                exit entry the library writes after main)
//   start:<note>  close          LogStart and LogClose
//   logname                      GetLogDefaultFileName
//   keycol:<process 0|1>:<a,b>   the key column of a grid of those columns (ovcapp.cfg beside libbasnell.so)
#include "ordrane/OvCappDpTrace.h"
#include "ordrane/OvDefNodes.h"
#include "platform/system/Clock.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    sys::ScriptedClock* clock = nullptr;  // never freed: the unload entry reads it after main
    for (const QString& command : app.arguments().mid(1)) {
        const QStringList parts = command.split(u':');
        const QString verb = parts.value(0);
        if (verb == QLatin1String("trace")) {
            COvCappDpTrace trace(parts.value(2));
            out << "trace=" << trace.TraceInfo(parts.mid(3).join(u':'), parts.value(1).toInt()) << '\n';
        } else if (verb == QLatin1String("wait")) {
            if (!clock)
                sys::setClock(clock = new sys::ScriptedClock);
            clock->tick += parts.value(1).toLongLong();
        } else if (verb == QLatin1String("start")) {
            out << "start=" << COvCappDpTrace::LogStart(parts.mid(1).join(u':')) << '\n';
        } else if (verb == QLatin1String("close")) {
            out << "close=" << COvCappDpTrace::LogClose() << '\n';
        } else if (verb == QLatin1String("keycol")) {
            COvDefGrid grid;
            grid.set_GridType(parts.value(1).toInt() ? COvDefGrid::kProcess : COvDefGrid::kOrdinary);
            for (const QString& name : parts.value(2).split(u',')) {
                auto* column = new COvDefField;
                column->SetName(name);
                grid.AddarCols(column);
            }
            out << "keycol=" << grid.get_KeyColName() << '\n';
        } else if (verb == QLatin1String("logname")) {
            out << "logname=" << COvCappDpTrace::GetLogDefaultFileName() << '\n';
        }
    }
    return 0;
}
