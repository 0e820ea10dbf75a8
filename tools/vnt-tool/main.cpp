// vnt-tool: the task road without a display.
//   vnt-tool new [--add <file or folder>...] --save <task.vnt> [--pdf --out <folder>]
//   vnt-tool dump <task.vnt>
//   vnt-tool arrange <task.vnt> [--svg <sheets.svg>]
//   vnt-tool export <task.vnt> --pdf [--whole] [--roll] --out <folder>
//   vnt-tool export <task.vnt> --print [--printer <name>] [--roll]
//   vnt-tool export <task.vnt> --plt [--printer <name>] [--whole] [--roll] --out <folder>
//   vnt-tool export <task.vnt> --dwg --out <folder>
// Output-pane lines and the results go to standard output; the exit code is 0 on success, 1 when the task
// could not be made, opened, saved, drawn or exported or the run wrote an error line ("E…"), 2 for a wrong
// command line.
#include "platform/framework/UserPreference.h"
#include "platform/system/AtomicFile.h"
#include "vantrel/layout/SheetSvg.h"
#include "tools/vnt-tool/TaskRoad.h"
#include "vantrel/layout/LayoutModel.h"
#include "vantrel/core/CoreClasses.h"
#include "vantrel/core/LayoutDrawings.h"
#include "vantrel/print/setup/PrintingSetup.h"
#include "vantrel/res/ResourceBundle.h"
#include "vantrel/settings/ErrorWarningCodes.h"
#include "platform/framework/Configs.h"

#include <QDir>

#include <QGuiApplication>

#include <optional>

namespace {

constexpr int kUsageError = 2;

int Usage(QTextStream& err)
{
    err << "usage: vnt-tool new [--add <file or folder>...] --save <task.vnt> [--pdf --out <folder>]\n"
           "       vnt-tool dump <task.vnt>\n"
           "       vnt-tool arrange <task.vnt> [--svg <sheets.svg>]\n"
           "       vnt-tool export <task.vnt> --pdf [--whole] [--roll] --out <folder>\n"
           "       vnt-tool export <task.vnt> --print [--printer <name>] [--roll]\n"
           "       vnt-tool export <task.vnt> --plt [--printer <name>] [--whole] [--roll] --out <folder>\n"
           "       vnt-tool export <task.vnt> --dwg --out <folder>\n";
    return kUsageError;
}

// What `export` outputs and where.
struct ExportRequest {
    QString folder, printer;
    bool pdf = false, print = false, dwg = false, whole = false, roll = false, printerGiven = false;
};

bool MakeOutFolder(const QString& folder, QTextStream& err)
{
    if (folder.isEmpty() || QDir().mkpath(folder))
        return true;
    err << "vnt-tool: " << folder << " cannot be made\n";
    return false;
}

// Outputs the task of the road as asked, the program's printing installed by the caller; 0 when the output
// pane received no error or warning line meanwhile, else 1.
// `before`: the problem lines the output pane had when the command began; a drawing of the task that could
// not be read while the task opened is a problem of the export too, which leaves its windows out.
int RunExport(CTaskRoad& road, const ExportRequest& request, QTextStream& out, const ConsolePane& pane, int before)
{
    CExportHost& host = road.Document().GetQuenmarView()->ExportHost();
    CPrintSettingConfig& printSettings = host.PrintSettings();
    CPdfConvertConfig& pdfSettings = host.PdfSettings();
    CFileOutputSettings& files = request.pdf   ? static_cast<CFileOutputSettings&>(pdfSettings)
                                 : request.dwg ? static_cast<CFileOutputSettings&>(host.DwgOutputSettings())
                                               : printSettings;
    files.m_bSpecifiedFolder = 1;
    files.m_strSpecifiedFolder = QDir(request.folder).absolutePath();
    files.m_nFileOutputMode = request.whole ? 1 : 0;
    if (request.printerGiven)
        printSettings.m_strPrinterName = request.printer;
    else if (!request.pdf && !request.print && !request.dwg && printSettings.m_strPrinterName.isEmpty())
        printSettings.m_strPrinterName = kPlotterPrinterName;  // plot files need no queue
    if (request.roll) {  // a roll's sheets are user sizes
        printSettings.m_nMediaType = 0;
        printSettings.m_nPaperSizeCode = kUserDefinedPaper;
    }
    // The printer's margins and paper limits measured again for the printer and paper now set, as the window
    // does after its print settings change (the run arranges the sheets again for them when it begins).
    if (!request.pdf && !request.dwg && road.Document().Project().m_nTaskType == 0)
        road.Document().Project().RefreshPaperInfo();
    if (request.print)
        road.Print();
    else
        road.Export(request.pdf ? 0x1 : request.dwg ? 0x4 : 0x2);
    out << "export " << (pane.Problems() == before ? "done" : "ended with problems") << Qt::endl;
    if (!request.pdf && !request.dwg)  // the sheets as printed (the run's arrangement is made again at its end)
        road.PrintSheets(out);
    return pane.Problems() == before ? 0 : 1;
}

// A new task of the files, saved; with `--pdf --out` also published as PDF files in the same process, as
// `export --pdf` would from the saved task, without starting a second process that reads the drawings again.
int NewTask(const QStringList& args, QTextStream& out, QTextStream& err, const ConsolePane& pane)
{
    QStringList files;
    QString save;
    ExportRequest pdf;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--save") && i + 1 < args.size())
            save = args[++i];
        else if (args[i] == QStringLiteral("--pdf"))
            pdf.pdf = true;
        else if (args[i] == QStringLiteral("--out") && i + 1 < args.size())
            pdf.folder = args[++i];
        else if (args[i] == QStringLiteral("--add"))
            continue;
        else if (args[i].startsWith(QStringLiteral("--")))
            return Usage(err);
        else
            files.append(args[i]);
    }
    if (save.isEmpty() || pdf.pdf == pdf.folder.isEmpty())
        return Usage(err);
    if (!MakeOutFolder(pdf.folder, err))
        return 1;
    std::optional<CPrintingSetup> printing;
    if (pdf.pdf)
        printing.emplace();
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
    if (!files.isEmpty() && road.Document().GetDrawingFileCount() == 0) {
        err << "vnt-tool: none of the files was added\n";
        return 1;
    }
    return pdf.pdf ? RunExport(road, pdf, out, pane, pane.Problems()) : 0;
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

// Output of the task, with the program's printing installed (printer catalog, page devices, PDF printer
// program, print log): `--pdf` PDF files through the in-process PDF printer program, `--plt` plot files,
// both into `--out` (`--whole`: one file for the whole task); `--print` the layout printed on the task's
// printer; `--dwg` one DXF file per drawing frame into `--out`. `--printer` names the printer of `--print`
// and `--plt`, `--roll` lays the sheets out on roll paper.
int Export(const QStringList& args, QTextStream& out, QTextStream& err, const ConsolePane& pane)
{
    QString task;
    ExportRequest r;
    int kinds = 0;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--pdf"))
            r.pdf = true, ++kinds;
        else if (args[i] == QStringLiteral("--print"))
            r.print = true, ++kinds;
        else if (args[i] == QStringLiteral("--dwg"))
            r.dwg = true, ++kinds;
        else if (args[i] == QStringLiteral("--plt"))
            ++kinds;
        else if (args[i] == QStringLiteral("--whole"))
            r.whole = true;
        else if (args[i] == QStringLiteral("--roll"))
            r.roll = true;
        else if (args[i] == QStringLiteral("--out") && i + 1 < args.size())
            r.folder = args[++i];
        else if (args[i] == QStringLiteral("--printer") && i + 1 < args.size())
            r.printer = args[++i], r.printerGiven = true;
        else if (args[i].startsWith(QStringLiteral("--")) || !task.isEmpty())
            return Usage(err);
        else
            task = args[i];
    }
    if (task.isEmpty() || kinds != 1 || (r.folder.isEmpty() != r.print) || (r.printerGiven && (r.pdf || r.dwg)))
        return Usage(err);
    if (!MakeOutFolder(r.folder, err))
        return 1;
    CPrintingSetup printing;
    const int before = pane.Problems();
    return OpenAnd(task, err, [&](CTaskRoad& road) { return RunExport(road, r, out, pane, before); });
}

int Command(QStringList args, QTextStream& out, QTextStream& err, const ConsolePane& pane)
{
    if (args.isEmpty())
        return Usage(err);
    const QString command = args.takeFirst();
    if (command == QStringLiteral("new"))
        return NewTask(args, out, err, pane);
    if (command == QStringLiteral("dump") && args.size() == 1)
        return OpenAnd(args[0], err, [&](CTaskRoad& road) {
            road.Dump(out);
            return 0;
        });
    if (command == QStringLiteral("arrange") && !args.isEmpty())
        return Arrange(args, out, err);
    if (command == QStringLiteral("export"))
        return Export(args, out, err, pane);
    return Usage(err);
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
    RegisterErrorWarningCodes();
    CResourceBundle bundle;  // without the bundle beside the tool, lines carry the callers' defaults
    bundle.Load(CResourceBundle::PathIn(QCoreApplication::applicationDirPath()));
    MainUserPreference::readFromRegistry();
    DWGUserPreference::readFromRegistry();
    PDFUserPreference::readFromRegistry();
    PLTUserPreference::readFromRegistry();

    const int code = Command(app.arguments().mid(1), out, err, pane);
    return code == 0 && pane.Errors() > 0 ? 1 : code;  // a run that wrote an error line failed
}
