#pragma once
// One open task: an MDI child window (CChildFrame) holding the task's tab view (CVantrelView). The first
// tab is the layout, the second the browser; pages whose views are not built yet are empty.
#include <QMdiSubWindow>
#include <QTabWidget>

class CTaskDocument;

class CVantrelView : public QTabWidget {
public:
    explicit CVantrelView(QWidget* parent = nullptr);
};

class CChildFrame : public QMdiSubWindow {
public:
    explicit CChildFrame(CTaskDocument& document, QWidget* parent = nullptr);
    CTaskDocument& Document() const { return m_document; }
    CVantrelView* View() const { return m_view; }

private:
    CTaskDocument& m_document;
    CVantrelView* m_view;
};
