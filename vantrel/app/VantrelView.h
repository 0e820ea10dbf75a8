#pragma once
// One open task: an MDI child window (CChildFrame) holding the task's tab view (CVantrelView). The first
// tab is the layout, the second the browser; pages whose views are not built yet are empty.
#include <QMdiSubWindow>
#include <QTabWidget>

class CVantrelDoc;

class CVantrelView : public QTabWidget {
public:
    explicit CVantrelView(QWidget* parent = nullptr);
};

class CChildFrame : public QMdiSubWindow {
public:
    explicit CChildFrame(CVantrelDoc& document, QWidget* parent = nullptr);
    CVantrelDoc& Document() const { return m_document; }
    CVantrelView* View() const { return m_view; }

private:
    CVantrelDoc& m_document;
    CVantrelView* m_view;
};
