#pragma once
// Work that must not run while a modal loop of the program runs (a dialog, a question, a context menu):
// the code that opened the loop still holds what the work would destroy, a closed task above all. Posted
// work runs from the program's outer event loop, in the order posted; while a nested loop runs it waits
// for the loop to end.
#include <QObject>
#include <deque>
#include <functional>

class CAfterModalLoops : public QObject {
public:
    explicit CAfterModalLoops(QObject* parent);
    ~CAfterModalLoops() override;

    // The level of the program's outer event loop: 1 under QApplication::exec, 0 (the default) where events
    // are pumped without a loop.
    static void SetOuterLoopLevel(int level);
    // True while a nested event loop runs.
    static bool InModalLoop();

    // Queued always (never from inside the caller), and held back while a nested loop runs.
    void Post(std::function<void()> work);
    bool IsEmpty() const { return m_work.empty(); }

protected:
    // A modal window or a pop-up going away may end the loop that held the work back.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Schedule();
    void TryRun();

    std::deque<std::function<void()>> m_work;
    bool m_scheduled = false;
    bool m_filtering = false;
};
