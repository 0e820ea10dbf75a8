// symbrel-render: draws a symbol of the template library to PNG and dumps its output records as JSON.
#include "tools/symbrel-render/SymbolRender.h"

#include "symbrel/TemplateLibrary.h"

#include "platform/system/AtomicFile.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QMap>
#include <QTextStream>
#include <cstdio>

namespace {

// Returns nothing, so main writes `return fail(...), 2;`: the comma operator prints the message
// first and then yields the exit code.
void fail(const QString& message)
{
    std::fprintf(stderr, "symbrel-render: %s\n", qPrintable(message));
}

// An empty path skips that output, which is how main passes on an option that was not given. The
// picture is written first, so it stays on disk when the JSON then fails.
bool writeOutputs(const symbrender::Rendering& r, const QString& png, const QString& json)
{
    QString error;
    // The lambda's result tells the atomic writer whether the PNG encoding worked, so a failed
    // save is reported like a failed write.
    if (!png.isEmpty()
        && !sys::writeFileAtomically(png, [&r](QIODevice& d) { return r.image.save(&d, "PNG"); }, &error)) {
        fail(QStringLiteral("cannot write %1: %2").arg(png, error));
        return false;
    }
    const QByteArray text = QJsonDocument(r.records).toJson(QJsonDocument::Indented);
    // "-" is tested before the file branch, so the records go to standard output and no file of
    // that name is made.
    if (json == QLatin1String("-")) {
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    } else if (!json.isEmpty() && !sys::writeFileAtomically(json, text, &error)) {
        fail(QStringLiteral("cannot write %1: %2").arg(json, error));
        return false;
    }
    return true;
}

// Each line of the samples file: an id and its parameters, separated by tabs; '#' starts a comment.
int runBatch(const QString& samplesPath, const QString& outDir, symbrender::Request base)
{
    // Exit code 2 means that the batch could not start; 1 means that it ran to the end but at
    // least one line failed.
    QFile samples(samplesPath);
    if (!samples.open(QIODevice::ReadOnly | QIODevice::Text)) {
        fail(QStringLiteral("cannot read %1").arg(samplesPath));
        return 2;
    }
    if (!QDir().mkpath(outDir)) {
        fail(QStringLiteral("cannot make %1").arg(outDir));
        return 2;
    }
    // Counts how often each id has come up, so that repeated ids get names of their own.
    QMap<int, int> seen;
    int failures = 0;
    QTextStream out(stdout);
    for (const QString& line : QString::fromUtf8(samples.readAll()).split(u'\n')) {
        // A '#' marks a comment only in the first column; further along it is part of a parameter.
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        // Each line starts from a copy of the command line's settings, so height, angle and
        // colours apply to the whole batch and only id and parameters change.
        symbrender::Request r = base;
        r.id = fields[0].toInt();
        // Empty fields are kept, so two tabs in a row pass an empty parameter and the later ones
        // hold their positions.
        r.params = fields.mid(1);
        // Counted before rendering, so a failed line uses up its number too. The first line with
        // id 12 gives 12.png, the second 12-2.png, even if the first failed.
        const int n = ++seen[r.id];
        const QString name = QDir(outDir).filePath(n == 1 ? QString::number(r.id) : QStringLiteral("%1-%2").arg(r.id).arg(n));
        QString error;
        const auto rendering = symbrender::render(r, &error);
        if (!rendering) {
            fail(error);
            ++failures;
            // A symbol that fails is reported and counted, and the batch goes on with the next
            // line.
            continue;
        }
        if (!writeOutputs(*rendering, name + ".png", name + ".json")) {
            ++failures;
            continue;
        }
        // The index on standard output lists only symbols whose two files were written: picture
        // path, type and sub name, then parameters, separated by tabs.
        out << name << ".png\t" << rendering->records["type"].toString() << ' ' << rendering->records["sub"].toString()
            << '\t' << r.params.join(u' ') << '\n';
    }
    return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Lets the tool run without a display, yet respects a platform the user has set. Qt reads the
    // variable while the application object is constructed, so it must be set before that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Draws a symbol of the template library to PNG and dumps the records of the same placement as JSON.\n"
        "Parameters are given in order; '$' separates sub-values of one parameter.");
    parser.addHelpOption();
    const QCommandLineOption png("png", "Write the drawing to <file>.", "file");
    const QCommandLineOption json("json", "Write the records to <file> (- for standard output).", "file");
    const QCommandLineOption height("height", "Symbol height in pixels (default 120).", "pixels", "120");
    const QCommandLineOption angle("angle", "Placement angle: 0, 90, 180 or 270.", "degrees", "0");
    const QCommandLineOption colour("colour", "Draw everything in one colour.", "RRGGBB");
    const QCommandLineOption mono("mono", "Draw everything black (colour mode 0).");
    const QCommandLineOption background("background", "Fill behind the symbol (default FFFFFF).", "RRGGBB|none",
                                        "FFFFFF");
    const QCommandLineOption batch("batch", "Render every line of <samples> into <folder> (id.png, id.json).",
                                   "samples");
    parser.addOptions({png, json, height, angle, colour, mono, background, batch});
    parser.addPositionalArgument("id", "Template id (single symbol), or the output folder with --batch.");
    parser.addPositionalArgument("parameters", "Parameter strings 1, 2, ...", "[parameters...]");
    parser.process(app);

    symbrender::Request request;
    bool ok = false;
    // ok is overwritten by each conversion, so it has to be tested before the next one.
    request.height = parser.value(height).toInt(&ok);
    if (!ok || request.height <= 0)
        return fail("--height needs a positive number of pixels"), 2;
    request.angle = parser.value(angle).toInt(&ok);
    if (!ok)
        return fail("--angle needs a number of degrees"), 2;
    request.mono = parser.isSet(mono);
    // Without the option the colour stays empty, which makes the renderer use the calls that take
    // no colour.
    if (parser.isSet(colour)) {
        request.colour = symbrender::parseColour(parser.value(colour), false);
        if (!request.colour)
            return fail("--colour needs six hexadecimal digits RRGGBB"), 2;
    }
    // Parsed even when the option is absent, since its default FFFFFF goes the same way; only here
    // is "none" accepted.
    const auto back = symbrender::parseColour(parser.value(background), true);
    if (!back)
        return fail("--background needs six hexadecimal digits RRGGBB or none"), 2;
    request.background = *back;

    const QStringList args = parser.positionalArguments();
    if (args.isEmpty())
        return fail("give a template id (see --help)"), 2;
    // Both the batch and the single symbol look up templates, so the library is attached before
    // either starts.
    if (!AttachSymbrelModule())
        return fail("the template library Ov0ff32.lib beside libsymbrel.so cannot be read"), 2;
    // In a batch the first positional argument is the output folder, so this branch comes before
    // the argument is read as an id.
    if (parser.isSet(batch))
        return runBatch(parser.value(batch), args[0], request);

    request.id = args[0].toInt(&ok);
    if (!ok)
        return fail("the template id must be a number"), 2;
    request.params = args.mid(1);
    // Refused before rendering, whose result would otherwise go nowhere.
    if (!parser.isSet(png) && !parser.isSet(json))
        return fail("nothing to write: give --png and/or --json"), 2;
    QString error;
    const auto rendering = symbrender::render(request, &error);
    if (!rendering)
        return fail(error), 1;
    // An option that was not given yields an empty path here, which skips that output.
    return writeOutputs(*rendering, parser.value(png), parser.value(json)) ? 0 : 1;
}
