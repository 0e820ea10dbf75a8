/*
 * Answers whether a command or a tab change may go ahead, by testing that the extraction engine
 * and the browser engine are idle together. A command polls for that until its time is up, while a
 * tab change stops the preview and tests once. A refusal is reported under its code.
 */
#include "vantrel/core/engine/CommandGate.h"

#include "platform/framework/Progress.h"
#include "platform/framework/SharedGlobals.h"
#include "platform/system/Clock.h"
#include "platform/system/Prompt.h"
#include "vantrel/core/engine/ParallelDiggerManager.h"

#include <algorithm>

namespace {

constexpr int kCodeBusyTab = 38;
constexpr int kCodeBusy = 39;

QString ReportCode(int code, const char* defaultText)
{
    const QString text = CSharedGlobals::ErrorWarningText(code, QString::fromUtf8(defaultText));
    CDiggerReport report;
    report.addRecord(code, text);
    report.Flush();
    return text;
}

}  // namespace

bool CExclusiveCommandGate::IsDiggerEnginIdle() { return m_engine.IsIdle(); }

bool CExclusiveCommandGate::IsBrowserEnginIdle() const { return m_browser.IsIdle(); }

bool CExclusiveCommandGate::BothIdle() { return IsDiggerEnginIdle() && IsBrowserEnginIdle(); }

bool CExclusiveCommandGate::TryEnterIdle(int milliseconds)
{
    // With 500 the loop sleeps 128, 128, 128 and 116 ms, testing before each sleep. The test after
    // the loop catches engines that became idle during the last one.
    for (int remaining = milliseconds; remaining > 0; remaining -= kPollMs) {
        if (BothIdle())
            return true;
        sys::clock().sleepMs(std::min(remaining, kPollMs));
    }
    return BothIdle();
}

bool CExclusiveCommandGate::TryToDoCommandExclusively(int milliseconds, bool messageBox)
{
    if (TryEnterIdle(milliseconds))
        return true;
    const QString text = ReportCode(kCodeBusy, "加载图纸的过程中，该功能不可用！");
    if (messageBox)
        sys::prompts().messageBox(text, QString(), sys::MB_OK);
    return false;
}

void CExclusiveCommandGate::StopBackThreadEngin(bool wait)
{
    m_engine.Cancel(wait);
    m_browser.StopRender();
}

int CExclusiveCommandGate::OnActiveTab()
{
    // Stopping the preview first keeps a running render from refusing the tab change by itself.
    m_browser.StopRender();
    if (BothIdle())
        return 0;
    ReportCode(kCodeBusyTab, "后台正忙，不能切换视图");
    return 1;
}
