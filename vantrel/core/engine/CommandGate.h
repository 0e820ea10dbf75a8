#pragma once
// The exclusive-command gate: a command that changes a task runs only when both background engines become
// idle within a time limit, polled every 128 ms on the injectable clock; else code 39 goes to the output pane.
// User-interface thread only.
class CParallelDiggerManager;

// What the gate needs of the browser render engine.
class CBrowserEngineControl {
public:
    virtual ~CBrowserEngineControl() = default;
    virtual bool IsIdle() const = 0;  // its state is 1, read under its lock
    virtual void StopRender() = 0;
};

class CExclusiveCommandGate {
public:
    static constexpr int kPollMs = 128;
    static constexpr int kCommandWaitMs = 500;  // what commands ask for

    CExclusiveCommandGate(CParallelDiggerManager& engine, CBrowserEngineControl& browser)
        : m_engine(engine), m_browser(browser) {}

    bool IsDiggerEnginIdle();
    bool IsBrowserEnginIdle() const;
    // True when both engines are idle within the time (0 tests once).
    bool TryEnterIdle(int milliseconds);
    // TryEnterIdle; when it fails, code 39 to the output pane (and a message box when asked) and false.
    bool TryToDoCommandExclusively(int milliseconds, bool messageBox);
    // Cancels the extraction batch (waiting for the workers when asked) and stops the browser's rendering.
    void StopBackThreadEngin(bool wait);
    // Asked before the active task tab changes: 0 lets it change; 1 refuses (code 38, an engine works).
    int OnActiveTab();
    // Command 129.
    void OnCancelPreview() { m_browser.StopRender(); }

private:
    bool BothIdle();

    CParallelDiggerManager& m_engine;
    CBrowserEngineControl& m_browser;
};
