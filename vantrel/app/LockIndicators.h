#pragma once
// The status bar's lock indicators right of the progress pane: caps (59137 "CAP"), num (59138 "NUM") and
// scroll lock (59139 "SCRL"), each showing its text while its lock is on and blank otherwise. They are read
// after each key event and each activation of the program.
#include <QObject>
#include <memory>

class QLabel;
class QStatusBar;

struct CLockStates {
    bool caps = false;
    bool num = false;
    bool scroll = false;
};

class CLockIndicatorReader {
public:
    virtual ~CLockIndicatorReader() = default;
    virtual CLockStates Read() const = 0;
};

// The X server's keyboard indicators, by name through Xkb; all off without an X server.
class CXkbLockReader : public CLockIndicatorReader {
public:
    CLockStates Read() const override;
};

class CLockIndicatorPanes : public QObject {
public:
    CLockIndicatorPanes(QStatusBar& bar, std::unique_ptr<CLockIndicatorReader> reader);
    void SetReader(std::unique_ptr<CLockIndicatorReader> reader);
    void Refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<CLockIndicatorReader> m_reader;
    QLabel* m_panes[3] = {};
};
