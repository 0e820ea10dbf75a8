// pellion-host [--toolbar] [--tree] [--size WxH] [--user NAME] [--markup OPS]... [--screenshot OUT.png] [FILE]
// A window holding the browse control: drawings and markup files open from its file menu or from the command
// line (FILE, then each --markup file, the first one the user's own), the markup commands are on its bar.
// With --screenshot it saves the window and ends.
#include "HostWindow.h"

#include "pellion/CommandIcons.h"
#include "pellion/PellionCtrl.h"
#include "platform/prompts/QtPromptService.h"
#include "platform/prompts/QtTranslations.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>
#include <cstdio>

namespace {

// The login name, the reviewer a person's own markup is made under when --user is not given.
QString LoginName()
{
    const QString name = qEnvironmentVariable("USER");
    return name.isEmpty() ? QStringLiteral("user") : name;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setWindowIcon(pellion::ControlIcon());
    const CQtTranslations qtTexts;
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"toolbar", "Show the control's toolbar."});
    parser.addOption({"tree", "Show the document structure tree."});
    parser.addOption({"size", "Window size.", "WxH", "1000x700"});
    parser.addOption({"user", "The reviewer the first markup file is loaded for.", "NAME", LoginName()});
    parser.addOption({"markup", "A markup file to load over FILE (repeatable).", "OPS"});
    parser.addOption({"screenshot", "Save the window as a PNG image and end.", "OUT.png"});
    parser.addPositionalArgument("file", "Drawing to show.", "[FILE]");
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    const QStringList size = parser.value("size").split('x');
    const QStringList markup = parser.values("markup");
    if (args.size() > 1 || size.size() != 2 || (args.isEmpty() && !markup.isEmpty())) {
        std::fputs("usage: pellion-host [--toolbar] [--tree] [--size WxH] [--user NAME] [--markup OPS]... "
                   "[--screenshot OUT.png] [FILE]\n", stderr);
        return 2;
    }

    // The control's and the window's message boxes and the background colour chooser open on Qt; a run that
    // only saves a picture waits for nobody, so its prompts are logged and take their default answer.
    const bool screenshot = parser.isSet("screenshot");
    CQtPromptService qtPrompts(QStringLiteral("Pellion"));
    if (screenshot)
        sys::setDesktopPrompts(nullptr);
    else
        sys::setPrompts(&qtPrompts);
    struct Uninstall {
        ~Uninstall() { sys::setPrompts(nullptr); }
    } uninstall;

    CHostWindow window(parser.value("user"));
    window.resize(size[0].toInt(), size[1].toInt());
    window.show();
    if (!args.isEmpty() && !window.OpenDrawing(args[0]))
        return 1;
    for (const QString& file : markup)
        if (!window.OpenMarkup(file))
            return 1;
    window.Control().SetToolWindowState(1, parser.isSet("toolbar") ? 1 : 0);
    window.Control().SetToolWindowState(2, parser.isSet("tree") ? 1 : 0);
    if (!screenshot)
        return app.exec();
    const QString out = parser.value("screenshot");
    // A few timer rounds, so the toolbar states and the page picture are up to date.
    QTimer::singleShot(500, &window, [&window, out] {
        const bool saved = window.grab().save(out, "PNG");
        std::printf("%s %s\n", saved ? "saved" : "cannot save", qUtf8Printable(out));
        QApplication::exit(saved ? 0 : 1);
    });
    return app.exec();
}
