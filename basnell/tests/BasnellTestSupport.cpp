/*
 * Lets tests prepare the registry value that names the install folder and capture prompt lines
 * from Qt's message stream. A PromptLog installs catchPrompt as the global message handler and
 * puts the earlier one back when destroyed. The collected lines and the earlier handler are
 * file-wide state, so only one PromptLog may live at a time.
 */
#include "basnell/tests/BasnellTestSupport.h"

#include "platform/system/Registry.h"
#include "platform/testkit/TestEnv.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <mutex>

namespace basnell_test {
namespace {

const QString kInstallKey = QStringLiteral("SOFTWARE\\ORVSOFT\\Orvane产品安装日志\\ovcapp");

// A standard mutex, which ThreadSanitizer sees: worker threads log prompts too.
std::mutex g_promptMutex;
QStringList g_prompts;
QtMessageHandler g_previous = nullptr;

void catchPrompt(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("[prompt]"))) {
        std::lock_guard lock(g_promptMutex);
        g_prompts.append(message);
        return;
    }
    // Messages without the prompt prefix still reach the handler that was active before, if there
    // was one.
    if (g_previous)
        g_previous(type, context, message);
}

}  // namespace

QString libraryFolder()
{
    return QFileInfo(QStringLiteral(BASNELL_LIBRARY)).absolutePath();
}

void setInstallFolder(const QString& folder)
{
    ASSERT_TRUE(sys::Registry::writeString(sys::RegRoot::LocalMachine, kInstallKey, QStringLiteral("安装目录"), folder));
}

void clearInstallKey()
{
    sys::Registry::deleteKey(sys::RegRoot::LocalMachine, kInstallKey);
}

PromptLog::PromptLog()
{
    std::lock_guard lock(g_promptMutex);
    g_prompts.clear();
    g_previous = qInstallMessageHandler(catchPrompt);
}

PromptLog::~PromptLog()
{
    qInstallMessageHandler(g_previous);
}

QStringList PromptLog::texts() const
{
    std::lock_guard lock(g_promptMutex);
    return g_prompts;
}

}  // namespace basnell_test
