// vnt-arrange: lays a list of drawing sizes out on sheets and rolls with the program's arrangement and
// writes each sheet as an SVG picture.
#include "platform/framework/Configs.h"
#include "platform/framework/DrawingWindow.h"
#include "platform/framework/HlError.h"
#include "platform/framework/Report.h"
#include "platform/system/AtomicFile.h"
#include "vantrel/layout/SheetSvg.h"
#include "tools/vnt-arrange/WindowList.h"
#include "vantrel/core/VantrelProject.h"
#include "vantrel/layout/SheetArrangement.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <stdexcept>

namespace {

// Lengths are in millimetres. After parseOptions the paper list has at least one entry, because a
// default roll is added when none is named.
struct Options {
    QList<CCandidatePaper> papers;
    int mode = 0, sort = 0, align = 0, gap = 5;
    double join = 3200;
    bool shrink = true;
    QString list, folder;
};

// Both bounds are allowed values. An option left out yields the default declared with the parser,
// so it passes through the same check; "3.5" is refused because toInt takes whole numbers.
int integerOption(const QCommandLineParser& parser, const QString& name, int low, int high)
{
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < low || value > high)
        throw std::runtime_error(QStringLiteral("--%1 takes %2 to %3").arg(name).arg(low).arg(high).toStdString());
    return value;
}

CCandidatePaper paper(double width, double length, int media)
{
    if (!(width > 0 && length > 0 && width <= 100000 && length <= 100000))
        throw std::runtime_error("paper sizes are positive millimetres up to 100000");
    CCandidatePaper p;
    p.m_nWidth = int(width * 10 + 0.5);
    p.m_nLength = int(length * 10 + 0.5);
    p.m_nMediaType = media;
    return p;
}

Options parseOptions(const QCoreApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Lays drawings of the listed sizes out on sheets and writes one SVG per sheet."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("roll"), QStringLiteral("A roll of paper W mm wide (repeatable)."), QStringLiteral("W")},
        {QStringLiteral("sheet"), QStringLiteral("Single sheets of W x L mm (repeatable)."), QStringLiteral("WxL")},
        {QStringLiteral("mode"), QStringLiteral("0 saving paper, 1 easy cutting, 2 in order."), QStringLiteral("N"), QStringLiteral("0")},
        {QStringLiteral("sort"), QStringLiteral("0 none, 1 file name ascending, 2 descending."), QStringLiteral("N"), QStringLiteral("0")},
        {QStringLiteral("align"), QStringLiteral("0 top left, 1 top right, 2 bottom left, 3 bottom right, 4 centre."), QStringLiteral("N"), QStringLiteral("0")},
        {QStringLiteral("gap"), QStringLiteral("Gap between drawings, whole mm."), QStringLiteral("G"), QStringLiteral("5")},
        {QStringLiteral("join"), QStringLiteral("Longest sheet cut from a roll, mm."), QStringLiteral("L"), QStringLiteral("3200")},
        {QStringLiteral("no-shrink"), QStringLiteral("Do not shrink drawings larger than the paper.")},
    });
    parser.addPositionalArgument(QStringLiteral("LIST"), QStringLiteral("One drawing per line: width height [name], mm."));
    parser.addPositionalArgument(QStringLiteral("FOLDER"), QStringLiteral("Where the sheets are written."));
    // process() ends the program itself for --help and for unknown options, so those do not reach
    // the catch blocks in main.
    parser.process(app);
    if (parser.positionalArguments().size() != 2)
        throw std::runtime_error("expected LIST and FOLDER (see --help)");

    Options o;
    o.list = parser.positionalArguments()[0];
    o.folder = parser.positionalArguments()[1];
    // A roll has no length of its own, so it gets the largest one paper() accepts, with media type
    // 0. The length cut from it is the business of --join. Single sheets below carry media type 1.
    for (const QString& roll : parser.values(QStringLiteral("roll")))
        o.papers.append(paper(roll.toDouble(), 100000, 0));
    for (const QString& sheet : parser.values(QStringLiteral("sheet"))) {
        const QStringList sizes = sheet.split(QLatin1Char('x'));
        if (sizes.size() != 2)
            throw std::runtime_error("--sheet takes WxL");
        o.papers.append(paper(sizes[0].toDouble(), sizes[1].toDouble(), 1));
    }
    if (o.papers.isEmpty())
        o.papers.append(paper(914, 100000, 0));
    o.mode = integerOption(parser, QStringLiteral("mode"), 0, 2);
    o.sort = integerOption(parser, QStringLiteral("sort"), 0, 2);
    o.align = integerOption(parser, QStringLiteral("align"), 0, 4);
    o.gap = integerOption(parser, QStringLiteral("gap"), 0, 1000);
    // Stored as a double but read as whole millimetres, so "3200.5" is refused.
    o.join = integerOption(parser, QStringLiteral("join"), 1, 1000000);
    o.shrink = !parser.isSet(QStringLiteral("no-shrink"));
    return o;
}

QString readList(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("cannot read %1").arg(path).toStdString());
    return QString::fromUtf8(file.readAll());
}

// Must run after the project's Initial(), so that the command's values replace those it set up,
// and before the arrangement reads them. Settings not assigned here stay as Initial() left them.
void configure(CVantrelProject& project, const Options& o)
{
    HlSmartPtr<CPrintSettingConfig> print = project.PrintSettingConfig().SafeOpenObject(1);
    print->m_nPaperMode = 1;
    print->m_nArrangeMode = o.mode;
    print->m_nSortOrder = o.sort;
    print->m_nAlignment = o.align;
    print->m_nHorzGap = print->m_nVertGap = o.gap;
    print->m_dMaxJoinLength = o.join;
    print->m_bAutoShrink = o.shrink ? 1 : 0;
    print->m_bPlotFile = 0;
    HlSmartPtr<CCandidatePaperList> papers = project.CandidatePaperList().SafeOpenObject(1);
    papers->m_papers = o.papers;
}

// Returns 0 when the arrangement succeeds and 1 when it reports failure; other errors are thrown
// to main. Options and list are read before the folder is made, so bad input leaves no new folder
// behind.
int run(const QCoreApplication& app, QTextStream& out)
{
    const Options o = parseOptions(app);
    const QList<ListedWindow> listed = ParseWindowList(readList(o.list));
    if (!QDir().mkpath(o.folder))
        throw std::runtime_error(QStringLiteral("cannot create %1").arg(o.folder).toStdString());

    CVantrelProject project;
    project.m_nTaskType = 0;
    if (project.Initial(CInforProject::kLastSettings) < 0)
        throw std::runtime_error("cannot set up the task's settings");
    configure(project, o);
    CLayoutModel layout(project);
    // Windows enter the layout in the order of the list, and the layout refers to them by the ID
    // the project returns for each.
    for (const ListedWindow& w : listed) {
        auto* viewPort = new CViewPort;
        viewPort->m_paperSize = {w.width, w.height};
        layout.m_layoutList.append(CInforDbObjectID(
            project.AppendInforObject(new CDrawingWindow(HlSmartPtr<CViewPort>(viewPort), w.name, 1))));
    }
    CReport report;
    // The result is kept for the exit code instead of ending the run: if one drawing fits no
    // paper, the sheets holding the others are still written and the report names the one left
    // out.
    const int result = CSheetArrangement(layout).ReArrange(&report);

    double paperArea = 0, drawingArea = 0;
    // Sums the listed sizes, so drawings that were not placed or were shrunk count in full.
    for (const ListedWindow& w : listed)
        drawingArea += w.width * w.height;
    for (size_t i = 0; i < layout.m_sheets.size(); ++i) {
        const PrintSheet& sheet = *layout.m_sheets[i];
        // Numbers start at 1 and are padded to three digits, so sheet-002.svg sorts before
        // sheet-010.svg.
        const QString name = QStringLiteral("sheet-%1.svg").arg(i + 1, 3, 10, QLatin1Char('0'));
        QString error;
        if (!sys::writeFileAtomically(QDir(o.folder).filePath(name), SheetToSvg(sheet), &error))
            throw std::runtime_error(error.toStdString());
        int count = 0;
        for (const auto& row : sheet.Rows())
            count += int(row->m_windows.size());
        // The index points into the paper list that configure() handed over, so o.papers must keep
        // its order and length until here.
        const CCandidatePaper& p = o.papers[sheet.m_nPaperIndex];
        out << name << "  " << sheet.m_dPaperWidth << " x " << sheet.m_dPaperLength << " mm "
            << (p.m_nMediaType == 0 ? "roll" : "sheet") << (sheet.IsPortrait() ? "" : " turned") << ", " << count
            << " drawings\n";
        paperArea += sheet.m_dPaperWidth * sheet.m_dPaperLength;
    }
    for (const CReportRecord& record : report.Records())
        if (!record.userMessage1.isEmpty())
            out << "not placed: " << record.userMessage1 << " (" << record.text << ")\n";
    // Areas were summed in square millimetres; dividing by 1e6 gives square metres. One 297 x 420
    // sheet is 124740 mm², or 0.12474 m².
    out << layout.m_sheets.size() << " sheets, paper " << paperArea / 1e6 << " m², drawings " << drawingArea / 1e6
        << " m²\n";
    return result ? 0 : 1;
}

}  // namespace

// Exit code 2 stands for an error caught here, apart from run()'s 0 and 1. The streams are
// declared outside the try block, so sheet lines printed before an exception are still flushed
// when main returns.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    try {
        return run(app, out);
    } catch (const HlError& e) {
        err << "vnt-arrange: " << e.Text() << '\n';
    } catch (const std::exception& e) {
        err << "vnt-arrange: " << e.what() << '\n';
    }
    return 2;
}
