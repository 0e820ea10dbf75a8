#pragma once
// One open task: an MDI child window (CChildFrame) holding the task's tab view (CVantrelView). The first
// tab is the layout, the second the browser; pages whose views are not built yet are empty.
#include <QMdiSubWindow>
#include <QTabWidget>
#include <functional>

class CVantrelDoc;

class CVantrelView : public QTabWidget {
public:
    explicit CVantrelView(QWidget* parent = nullptr);

    // The print preview takes the layout's page, the tabs hidden; null ends it and lays the tabs out again.
    void ShowPreview(QWidget* preview);
    QWidget* Preview() const { return m_preview; }

private:
    QWidget* m_preview = nullptr;
};

class CChildFrame : public QMdiSubWindow {
public:
    explicit CChildFrame(CVantrelDoc& document, QWidget* parent = nullptr);
    CVantrelDoc& Document() const { return m_document; }
    CVantrelView* View() const { return m_view; }
    // Asked when the window is to close; false keeps it open.
    void SetCloseHandler(std::function<bool()> handler) { m_closeHandler = std::move(handler); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CVantrelDoc& m_document;
    CVantrelView* m_view;
    std::function<bool()> m_closeHandler;
};
