#pragma once
// The print preview's view: one sheet per page, shown whole (zoomed to fit) on a grey desk, with the
// preview toolbar's commands as object names: 58114 previous page, 58113 next page, 58112 close.
#include "vantrel/print/preview/PreviewPageDevice.h"

#include <QWidget>
#include <functional>
#include <vector>

class QAction;
class QLabel;

class QMPreviewView : public QWidget {
public:
    // `pages` must outlive the view. `close` is called by the close command.
    QMPreviewView(const std::vector<CPreviewPage>& pages, std::function<void()> close, QWidget* parent = nullptr);

    int PageCount() const { return int(m_pages.size()); }
    // 0-based; -1 without pages.
    int CurrentPage() const { return m_current; }
    void SetPage(int index);
    // Where the current page lies in the desk, in the desk's pixels (empty without pages).
    QRectF PageRect() const;
    QWidget* Desk() const { return m_desk; }

private:
    class PageDesk;
    void UpdateCommands();

    const std::vector<CPreviewPage>& m_pages;
    int m_current = -1;
    QWidget* m_desk;
    QLabel* m_pageText;
    QAction* m_previous;
    QAction* m_next;
};
