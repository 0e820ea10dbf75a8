// A host program that links libordrane.so: loading the library starts the run log beside this program.
// Each argument is one command, run in order; results are printed as "name=value" lines.
//   trace:<kind>:<user>:<text>   COvCappDpTrace(user).TraceInfo(text, kind)
//   wait:<ms>                    moves a scripted clock on (installed by the first wait; it stays for the
//                                exit entry the library writes after main)
//   start:<note>  close          LogStart and LogClose
//   logname                      GetLogDefaultFileName
//   threads:<count>:<entries>    <count> threads at once each write <entries> entries (timer start, normal,
//                                timer end in turn)
//   keycol:<process 0|1>:<a,b>   the key column of a grid of those columns (ovcapp.cfg beside libbasnell.so)
#include "ordrane/OvCappDpTrace.h"
#include "ordrane/OvDefNodes.h"
#include "platform/system/Clock.h"

#include <QCoreApplication>
#include <QTextStream>
#include <thread>
#include <vector>

namespace {

void traceFromThreads(int count, int entries)
{
    static constexpr int kKinds[] = {4, 3, 5};
    std::vector<std::thread> threads;
    for (int t = 0; t < count; ++t) {
        threads.emplace_back([t, entries] {
            COvCappDpTrace trace(QStringLiteral("t%1").arg(t));
            for (int i = 0; i < entries; ++i)
                trace.TraceInfo(QStringLiteral("e%1").arg(i), kKinds[i % 3]);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
}

}  // namespace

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
        } else if (verb == QLatin1String("threads")) {
            traceFromThreads(parts.value(1).toInt(), parts.value(2).toInt());
            out << "threads=done\n";
        } else if (verb == QLatin1String("logname")) {
            out << "logname=" << COvCappDpTrace::GetLogDefaultFileName() << '\n';
        }
    }
    return 0;
}
