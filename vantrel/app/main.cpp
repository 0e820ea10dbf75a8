// The program Vantrel.
#include "platform/framework/ResourceString.h"
#include "platform/prompts/QtPromptService.h"
#include "platform/prompts/QtTranslations.h"
#include "vantrel/app/VantrelApp.h"
#include "vantrel/print/setup/PrintingSetup.h"

#include <QApplication>

namespace {

// Qt handlers run inside notify: an exception there is reported in the output pane's stead by a message
// box and the program goes on.
class CVantrelApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            sys::prompts().messageBox(QString::fromUtf8(e.what()), QStringLiteral("Vantrel"),
                                      sys::MB_OK | sys::MB_ICONERROR);
        } catch (...) {
            sys::prompts().messageBox(QStringLiteral("Unknown error"), QStringLiteral("Vantrel"),
                                      sys::MB_OK | sys::MB_ICONERROR);
        }
        return false;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    CVantrelApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    // The desktop matches the windows to the entry that registering installs.
    QGuiApplication::setDesktopFileName(QStringLiteral("vantrel"));
    const CQtTranslations qtTexts;
    CQtPromptService prompts(CResourceString(40908, "HarluneVantrel"));
    sys::setPrompts(&prompts);
    // The printers, page devices, PDF printer program and print log, for the whole run.
    const CPrintingSetup printing;
    CVantrelApp app(QCoreApplication::applicationDirPath(), QCoreApplication::applicationFilePath());
    const int code = RunVantrel(app, QCoreApplication::arguments().mid(1));
    sys::setPrompts(nullptr);
    return code;
}
