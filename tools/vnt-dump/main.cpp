// vnt-dump: reads a task file with the program's reader and prints what it made of it: the task's lists
// and every stored object as its XML.
#include "platform/framework/Progress.h"
#include "platform/framework/FieldXml.h"
#include "vantrel/core/CoreClasses.h"
#include "vantrel/core/VantrelProject.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

// A null id becomes "-" instead of being dropped, so every entry keeps its place in the printed
// list; an empty list gives an empty string after its title.
QString handles(const QList<CInforDbObjectID>& ids)
{
    QStringList out;
    for (const CInforDbObjectID& id : ids)
        out << (id.IsNull() ? QStringLiteral("-") : id.GetHandle().ToAscii());
    return out.join(' ');
}

void dump(const CVantrelProject& project, QTextStream& out)
{
    out << "version " << project.GetVersion() << ", " << project.GetObjectNum() << " objects\n"
        << "task type " << project.m_nTaskType << ", extract information " << project.m_bDigInformation << '\n'
        << "drawing files: " << handles(project.m_drawingDocs) << '\n'
        << "drawing windows: " << handles(project.m_drawingWindows) << '\n'
        << "printed windows: " << handles(project.m_printedWindows) << '\n'
        << "BOM tables: " << handles(project.m_bomTables) << '\n';
    for (const CInforDbObjectID& id : project.ObjectIds()) {
        const HlSmartPtr<CInforObject> object = id.SafeOpenObject(0);
        const QByteArray fields = ObjectElementXml(*object, 0);
        // The leading line break puts a blank line before each object and keeps its handle and
        // class name on a line of their own, above the XML.
        out << '\n' << id.GetHandle().ToAscii() << ' ' << object->GetRuntimeClass()->ClassName() << '\n'
            << QString::fromUtf8(fields) << '\n';
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    // The argument list includes the program name, so 2 means exactly one file. Exit code 2 stands
    // for wrong usage, 1 for a file that could not be loaded.
    if (args.size() != 2) {
        err << "usage: vnt-dump FILE.vnt\n";
        return 2;
    }
    RegisterCoreClasses();
    CVantrelProject project;
    CReport report;
    // A failed load can show in two ways: as a thrown HlError, or as a failed status in this
    // context with the reasons collected in the report. Both are checked before dump() runs, so a
    // refused file prints nothing on stdout.
    CDiggerContex context(&project, &report);
    try {
        project.Load(&context, args[1]);
    } catch (const HlError& e) {
        err << "vnt-dump: E" << e.Code() << ": " << e.Text() << '\n';
        return 1;
    }
    if (context.m_nStatus == kContextFailed) {
        for (const CReportRecord& r : report.Records())
            err << "vnt-dump: E" << r.code << ": " << r.text << '\n';
        return 1;
    }
    QTextStream out(stdout);
    dump(project, out);
    return 0;
}
