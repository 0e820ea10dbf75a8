// Every library that links this one gets the desktop's boxes in a host that installed no prompt service:
// the provider is offered when the library is loaded and serves once a QApplication with a display exists.
#include "platform/prompts/QtPromptService.h"

#include <QGuiApplication>

namespace {

// The offscreen and minimal platforms have nobody to answer: their prompts stay logged.
sys::PromptService* QtPromptsWithDisplay()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return nullptr;
    static CQtPromptService service(QCoreApplication::applicationName());
    return &service;
}

const bool kOffered = (sys::setDesktopPrompts(&QtPromptsWithDisplay), true);

}  // namespace
