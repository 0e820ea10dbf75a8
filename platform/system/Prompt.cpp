/*
 * Routes message boxes and pickers to a replaceable service. Each call to prompts() chooses anew:
 * the installed service, else the desktop's one if the process has a QApplication, else one that
 * logs and answers by itself. The scripted service records each prompt before it takes an answer
 * from the queue of its kind.
 */
#include "platform/system/Prompt.h"

#include <QCoreApplication>
#include <QDebug>
#include <atomic>

namespace sys {
namespace {

// Without a GUI service a prompt cannot be answered: it is logged and takes its default.
class LoggingPromptService : public PromptService {
public:
    int messageBox(const QString& text, const QString& caption, unsigned style) override
    {
        qWarning().noquote() << "[prompt]" << caption << ":" << text;
        return defaultResult(style);
    }
    // Pickers have no default path, so they answer as if cancelled.
    std::optional<QString> openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QStringList openFileNames(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> folder(const QString&, const QString&) override { return {}; }
    bool openWithDesktop(const QString&) override { return false; }
};

LoggingPromptService g_logging;
// Atomic, so one thread can install a service while others ask for it. Only the pointer is
// protected: the service must outlive its use.
std::atomic<PromptService*> g_service{nullptr};
std::atomic<DesktopPromptsProvider> g_desktop{nullptr};

PromptService* DesktopPrompts()
{
    const DesktopPromptsProvider provider = g_desktop.load();
    const QCoreApplication* application = QCoreApplication::instance();
    // The class is tested by name, which needs no widgets header here. Before the application
    // object exists the answer is null, and the provider is not called.
    return provider && application && application->inherits("QApplication") ? provider() : nullptr;
}

}  // namespace

std::optional<quint32> PromptService::chooseColour(quint32, const QString&)
{
    return std::nullopt;
}

bool PromptService::question(const QString& text, const QString& caption)
{
    // With nobody to answer, this is true: the style is 0x24, its button part 0x4 is MB_YESNO, and
    // defaultResult gives IDYES for that.
    return messageBox(text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

int defaultResult(unsigned style)
{
    // The mask drops the icon bits. MB_OVERWRITE_CHOICES reaches the default branch, whose IDOK is
    // 1, the same number as IDOVERWRITE.
    switch (style & MB_BUTTONMASK) {
    case MB_YESNO:
    case MB_YESNOCANCEL: return IDYES;
    default: return IDOK;
    }
}

PromptService& prompts()
{
    // Loaded once, so the pointer tested is the one returned even if another thread changes it in
    // between.
    if (PromptService* s = g_service.load())
        return *s;
    PromptService* desktop = DesktopPrompts();
    return desktop ? *desktop : g_logging;
}

void setDesktopPrompts(DesktopPromptsProvider provider)
{
    g_desktop.store(provider);
}

void setPrompts(PromptService* service)
{
    g_service.store(service);
}

int ScriptedPromptService::messageBox(const QString& text, const QString& caption, unsigned style)
{
    asked.push_back({QStringLiteral("message"), text, caption, style});
    // The prompt is already recorded here, so a test sees it even when no answer was queued.
    if (messageAnswers.empty())
        return defaultResult(style);
    const int a = messageAnswers.front();
    messageAnswers.pop_front();
    return a;
}

std::optional<QString> ScriptedPromptService::nextPath(const QString& kind, const QString& caption,
                                                        const QString& text)
{
    // For pickers the recorded text is the folder or path the dialog would start from; the filter
    // is not recorded.
    asked.push_back({kind, text, caption, 0});
    std::optional<QString> answer;
    if (!pathAnswers.empty()) {
        // A queued empty optional plays a cancelled dialog, the same result as an empty queue, but
        // it uses up one entry.
        answer.swap(pathAnswers.front());
        pathAnswers.pop_front();
    }
    return answer;
}

std::optional<QString> ScriptedPromptService::openFileName(const QString& caption, const QString& folder,
                                                           const QString&)
{
    return nextPath(QStringLiteral("open"), caption, folder);
}

QStringList ScriptedPromptService::openFileNames(const QString& caption, const QString& folder, const QString&)
{
    asked.push_back({QStringLiteral("openMany"), folder, caption, 0});
    if (manyAnswers.empty())
        return {};
    QStringList a = manyAnswers.front();
    manyAnswers.pop_front();
    return a;
}

std::optional<QString> ScriptedPromptService::saveFileName(const QString& caption, const QString& path,
                                                           const QString&)
{
    return nextPath(QStringLiteral("save"), caption, path);
}

std::optional<QString> ScriptedPromptService::folder(const QString& caption, const QString& start)
{
    return nextPath(QStringLiteral("folder"), caption, start);
}

bool ScriptedPromptService::openWithDesktop(const QString& path)
{
    asked.push_back({QStringLiteral("desktop"), path, QString(), 0});
    // Not a queue: the same result is given each time until the field is changed.
    return desktopResult;
}

std::optional<quint32> ScriptedPromptService::chooseColour(quint32 initial, const QString& caption)
{
    // Recorded in hexadecimal without prefix or leading zeros: 0x0000FF appears as "ff".
    asked.push_back({QStringLiteral("colour"), QString::number(initial, 16), caption, 0});
    if (colourAnswers.empty())
        return std::nullopt;
    const std::optional<quint32> answer = colourAnswers.front();
    colourAnswers.pop_front();
    return answer;
}

}  // namespace sys
