/*
 * Sends progress either to a row of the progress dialog or, without a dialog, as messages to the
 * main window. The depth starts at -1, so the first Start brings it to 0 and is shown, and nested
 * ones count above 0. Each Stop must pair with an earlier Start.
 */
#include "platform/framework/Progress.h"

#include "platform/framework/HostWindow.h"

#include <atomic>

namespace {
std::atomic<CHostMainWindow*> g_mainWindow{nullptr};

void sendToMainWindow(int message, long long wParam = 0, const QString& label = {})
{
    // With no main window set, the message is dropped.
    if (CHostMainWindow* window = HostMainWindow())
        window->SendMeterMessage(message, wParam, label);
}
}  // namespace

CHostMainWindow* HostMainWindow() { return g_mainWindow.load(); }
void SetHostMainWindow(CHostMainWindow* window) { g_mainWindow.store(window); }

void CDiggerProgressMeter::Start(const QString& text)
{
    m_depth += 1;
    if (m_depth > 0)
        return;
    // The prefix is read at the outermost Start: prefix "Load" and text "A" show as "Load--A".
    QString label = m_labelPrefix;
    if (!m_labelPrefix.isEmpty())
        label += QStringLiteral("--");
    label += text;
    if (m_dialog) {
        m_row = m_dialog->BeginTaskProgress(m_row, label);
    } else {
        m_row = -1;
        sendToMainWindow(WM_PROGRESS_METER_START, 0, label);
    }
}

void CDiggerProgressMeter::Stop()
{
    if (m_depth > 0) {
        m_depth -= 1;
        return;
    }
    // The row is still needed to end the task, so it is reset afterwards.
    if (m_dialog)
        m_dialog->EndTaskProgress(m_row);
    else
        sendToMainWindow(WM_PROGRESS_METER_STOP);
    m_depth -= 1;
    m_row = -1;
}

void CDiggerProgressMeter::MeterProgress()
{
    if (m_depth > 0)
        return;
    if (m_dialog)
        m_dialog->StepTaskProgress(m_row);
    else
        sendToMainWindow(WM_PROGRESS_METER_STEP);
}

void CDiggerProgressMeter::SetLimit(int count)
{
    if (m_depth > 0)
        return;
    if (m_dialog)
        m_dialog->SetTaskProgressLimit(count, m_row);
    else
        sendToMainWindow(WM_PROGRESS_METER_LIMIT, count);
}

void CDiggerReport::Flush()
{
    if (CHostMainWindow* window = HostMainWindow())
        window->OutPutMsg(this);
    Empty();
}
