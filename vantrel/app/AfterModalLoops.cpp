#include "vantrel/app/AfterModalLoops.h"

#include <QApplication>
#include <QEvent>
#include <QThread>
#include <QWidget>

namespace {

int s_outerLoopLevel = 0;

// A window that runs a loop of its own: a modal dialog or question, a pop-up menu.
bool IsLoopWindow(const QObject* object)
{
    const auto* widget = qobject_cast<const QWidget*>(object);
    return widget && widget->isWindow() && (widget->isModal() || widget->windowType() == Qt::Popup);
}

bool LoopWindowShown() { return QApplication::activeModalWidget() || QApplication::activePopupWidget(); }

}  // namespace

CAfterModalLoops::CAfterModalLoops(QObject* parent) : QObject(parent) {}

CAfterModalLoops::~CAfterModalLoops()
{
    if (m_filtering && qApp)
        qApp->removeEventFilter(this);
}

void CAfterModalLoops::SetOuterLoopLevel(int level) { s_outerLoopLevel = level; }

bool CAfterModalLoops::InModalLoop() { return QThread::currentThread()->loopLevel() > s_outerLoopLevel; }

void CAfterModalLoops::Post(std::function<void()> work)
{
    m_work.push_back(std::move(work));
    Schedule();
}

bool CAfterModalLoops::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Hide && IsLoopWindow(watched))
        Schedule();
    return false;
}

void CAfterModalLoops::Schedule()
{
    if (m_scheduled || m_work.empty())
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(this, [this] { TryRun(); }, Qt::QueuedConnection);
}

// Held back while a dialog or menu is up: its end tries again. With none up the nested loops are ending,
// and the try comes back until the outer loop is reached.
void CAfterModalLoops::TryRun()
{
    m_scheduled = false;
    const bool held = InModalLoop();
    if (held != m_filtering) {
        m_filtering = held;
        if (held)
            qApp->installEventFilter(this);
        else
            qApp->removeEventFilter(this);
    }
    if (held) {
        if (!LoopWindowShown())
            Schedule();
        return;
    }
    while (!m_work.empty()) {
        const std::function<void()> work = std::move(m_work.front());
        m_work.pop_front();
        work();
    }
}
