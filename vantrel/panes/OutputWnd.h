#pragma once
// The output pane: a docking pane with one flat tab "输出" holding the list of message lines. Lines only
// grow until the user clears them; each keeps the colour of its kind (errors red, warnings blue).
#include "platform/framework/OutputLine.h"

#include <QDockWidget>
#include <QListWidget>

class QTabWidget;

class COutputList : public QListWidget {
public:
    explicit COutputList(QWidget* parent = nullptr);

    // Appends the line at the end in its colour and scrolls it into view. User-interface thread.
    void AppendLine(const OutputLine& line);
    // Deletes every line (command 57632); the next line is line 0 again.
    int ClearLines();
    // Hides the docking pane that holds the list (command 310).
    void HidePane();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};

class COutputWnd : public QDockWidget {
public:
    explicit COutputWnd(QWidget* parent = nullptr);
    COutputList* List() const { return m_list; }

private:
    QTabWidget* m_tabs;
    COutputList* m_list;
};
