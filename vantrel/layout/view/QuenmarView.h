#pragma once
// The layout view of one task (tab "102" of its tab view): the sheets stacked with 20 mm gaps on a grey
// ground, each drawing window drawn inside its sheet's printable area, the selection's grips, the window
// under the mouse highlighted, the rubber band, zoom and scrolling. It shows the task document's layout
// model and hands mouse and keys to the document's CLayoutDrawings in logical coordinates (pixels of the
// whole scroll extent).
#include "vantrel/layout/LayoutModel.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QPixmap>
#include <functional>

class CLayoutDrawings;
class CQuenmarViewHost;
class CViewContex;
class CVantrelDoc;
class QMenu;
class PrintSheet;

class CQuenmarView : public QAbstractScrollArea, private CLayoutObserver {
public:
    enum {
        IDD = 102,
        ID_ADD_DRAWING = 1002, ID_REMOVE = 349, ID_OPEN_WITH_CAD = 33112, ID_BROWSE = 33121, ID_SELECT_ALL = 418,
        ID_UNSELECT_ALL = 33136, ID_DISABLE_PRINT = 1326, ID_COPY_NUM = 33135, ID_FORM_BACK = 33122,
        ID_REARRANGE = 33079, ID_PRINT_SETTINGS = 33081, ID_BRIEF_INFO = 33052, ID_DISASSEM_DRAWING = 32966,
        IDR_SELECTION_MENU = 386, IDR_EMPTY_MENU = 150,
    };

    // The document must have its layout (CVantrelDoc::CreateLayoutView).
    explicit CQuenmarView(CVantrelDoc& document, CQuenmarViewHost* host = nullptr, QWidget* parent = nullptr);
    ~CQuenmarView() override;

    CVantrelDoc& Document() const { return m_document; }
    CLayoutDrawings& Drawings() const { return m_drawings; }

    // A command of the context menus that another part of the program handles (add drawings, browse,
    // open in the CAD program, not for print, copy numbers, restore form): its handler enables it.
    void SetCommand(int id, std::function<void()> handler);

    double Zoom() const { return m_dZoom; }
    // The zoom combo box's entry ("50%"): applied unless it equals the zoom or is no positive number.
    void OnSelectShowScale(const QString& text);
    void ZoomScale(double factor, int redraw);
    // Scrolls so that a point of the whole extent (device units) becomes the scroll position.
    void ZoomTo(const QPoint& point, int redraw);
    // Scroll extent and window rectangles from the sheets.
    void CalcAndSetScrollSize();
    QSize TotalSize() const { return m_total; }
    // The arrange-mode (0-2) and alignment (0-4) commands: the task's print settings and the user's
    // defaults take the value and the layout is arranged again; refused during the task's export run.
    void OnArrangeMode(int mode);
    void OnAlignment(int alignment);
    int IsBriefInformation() const { return m_bBriefInfo; }
    void OnBriefInfo();
    // The view became the task's current tab or left it.
    void OnActivateView(bool activate);
    // Split output (32966): the kinds of file chosen in CSelectOutputTypeDlg are written in one export run
    // (PDF, plot files, DWG) that has begun when the command returns. Refused while any export run is active.
    void OnDisassemDrawing();
    // Enables the commands that depend on export runs; call it after they start or end.
    void UpdateCommandStates();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // CLayoutObserver
    void SheetsChanged() override;
    void DrawingListChanged() override;
    void SelectionChanged() override;

    void CreateCommands();
    QMenu* ContextMenu(bool withSelection);
    void Invalidate();
    QPoint ScrollPosition() const;
    QPoint Logical(const QPointF& point) const;
    double PixelsPerMm() const;
    bool UpdatePicture();
    void DrawPicture(const QRegion& stale);
    void DrawSheets(QPainter& painter, const QRect& clip);
    struct SheetPaint {
        int colourMode = 0;
        int option = 0;
        CViewContex* context = nullptr;
    };
    // The paper with its shadow, and its windows inside the printable area.
    void DrawSheet(QPainter& painter, const PrintSheet& sheet, const QPoint& paper, double s, const QRect& clip,
                   const SheetPaint& paint);
    void DrawOverlays(QPainter& painter) const;

    CVantrelDoc& m_document;
    CLayoutModel& m_model;
    CLayoutDrawings& m_drawings;
    CQuenmarViewHost* m_host;
    double m_dZoom = 1.0;
    int m_bBriefInfo = 0;
    QSize m_total;
    QPixmap m_picture;       // the sheets as drawn last, the size of the viewport
    QPoint m_picturePosition;  // the scroll position the picture shows
    bool m_bPictureValid = false;
    QPoint m_bandStart, m_bandEnd;
    bool m_bBandShown = false;
    bool m_bRevertingScroll = false;
    QPoint m_scrollPosition;  // the position scrolled to, where the overlays are drawn
    QHash<int, QAction*> m_commands;
};
