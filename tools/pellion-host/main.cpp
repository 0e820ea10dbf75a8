// pellion-host [--toolbar] [--tree] [--size WxH] [--screenshot OUT.png] FILE
// Embeds the browse control in a window, opens FILE through LoadOSDFile (other files through FileName),
// shows the toolbar and the structure tree on request, and with --screenshot saves the window and ends.
#include "pellion/PellionCtrl.h"
#include "platform/prompts/QtPromptService.h"
#include "platform/prompts/QtTranslations.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const CQtTranslations qtTexts;
    // The control's message boxes and its background colour chooser open on Qt.
    CQtPromptService prompts(QStringLiteral("Pellion"));
    sys::setPrompts(&prompts);
    struct Uninstall {
        ~Uninstall() { sys::setPrompts(nullptr); }
    } uninstall;
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"toolbar", "Show the control's toolbar."});
    parser.addOption({"tree", "Show the document structure tree."});
    parser.addOption({"size", "Window size.", "WxH", "1000x700"});
    parser.addOption({"screenshot", "Save the window as a PNG image and end.", "OUT.png"});
    parser.addPositionalArgument("file", "Document to show.");
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    const QStringList size = parser.value("size").split('x');
    if (args.size() != 1 || size.size() != 2) {
        std::fputs("usage: pellion-host [--toolbar] [--tree] [--size WxH] [--screenshot OUT.png] FILE\n", stderr);
        return 2;
    }

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Pellion host"));
    auto* control = new pellion::CPellionCtrl(&window);
    window.setCentralWidget(control);
    window.resize(size[0].toInt(), size[1].toInt());
    window.show();
    const QString& file = args[0];
    const bool osd = file.endsWith(".osd", Qt::CaseInsensitive);
    const bool opened = osd ? control->LoadOSDFile(file, QString()) == 1 : control->SetNewFileName(file);
    if (!opened) {
        std::fprintf(stderr, "cannot open %s: %s\n", qUtf8Printable(file), qUtf8Printable(control->GetLastErrorMsg()));
        return 1;
    }
    control->SetToolWindowState(1, parser.isSet("toolbar") ? 1 : 0);
    control->SetToolWindowState(2, parser.isSet("tree") ? 1 : 0);
    if (!parser.isSet("screenshot"))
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
