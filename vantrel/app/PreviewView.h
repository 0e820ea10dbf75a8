#pragma once
// The print preview's view: one or two sheets side by side on a grey desk, shown whole and zoomed in up to
// sixteen times (scrolled then), with the preview toolbar's commands as object names: 58114 previous page,
// 58113 next page, 58115 one or two pages, 58117 zoom in, 58118 zoom out, 58116 print, 58112 close.
// A click on a page zooms in there.
#include "vantrel/print/preview/PreviewPageDevice.h"

#include <QWidget>
#include <functional>
#include <vector>

class QAction;
class QLabel;
class QScrollArea;

class QMPreviewView : public QWidget {
public:
    static constexpr int kMostZoom = 16;

    // The view keeps its own copy of the pages: it may still paint after the preview that made them ended.
    // `close` is called by the close command, `print` by the print command.
    QMPreviewView(std::vector<CPreviewPage> pages, std::function<void()> close, std::function<void()> print,
                  QWidget* parent = nullptr);

    int PageCount() const { return int(m_pages.size()); }
    // 0-based; -1 without pages.
    int CurrentPage() const { return m_current; }
    void SetPage(int index);
    // 1 or 2: the current page and, with two pages chosen and a next page there, the next one beside it.
    int ShownPages() const;
    void SetTwoPages(bool two);
    // 1 shows the pages whole; each zoom in doubles it.
    int Zoom() const { return m_zoom; }
    void ZoomIn();
    void ZoomOut();
    // Zooms in keeping the desk's point `at` where it is in the window.
    void ZoomInAt(const QPointF& at);
    // Where shown page `slot` (0 the current, 1 the next) lies in the desk, in the desk's pixels (empty
    // when it is not shown).
    QRectF PageRect(int slot = 0) const;
    QWidget* Desk() const { return m_desk; }
    QScrollArea* Scroller() const { return m_scroller; }

private:
    class PageDesk;
    void UpdateCommands();
    // The desk's size for the zoom and the shown pages.
    void Relayout();
    // The point `at` of the desk stays where it is in the window.
    void ZoomTo(int zoom, const QPointF& at);
    QPointF WindowMiddle() const;  // in the desk's pixels
    QRectF ShownRect() const;      // the shown pages, in the desk's pixels
    // Device pixels of the pages to desk pixels.
    double Scale() const;
    QSizeF ShownSize() const;  // the shown pages side by side, device pixels, without the gap

    const std::vector<CPreviewPage> m_pages;
    int m_current = -1;
    int m_zoom = 1;
    bool m_twoPages = false;
    QScrollArea* m_scroller;
    QWidget* m_desk;
    QLabel* m_pageText;
    QAction* m_previous;
    QAction* m_next;
    QAction* m_pagesCommand;
    QAction* m_zoomIn;
    QAction* m_zoomOut;
};
