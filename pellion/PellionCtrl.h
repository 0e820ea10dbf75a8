#pragma once
// The browse and markup control: a widget holding its documents, its inner frame and view, with the
// properties, methods and events of its automation surface (see ControlSurface.h for dispatch by id).
#include "pellion/ControlDocuments.h"
#include "pellion/ControlSites.h"
#include "pellion/PageNavigator.h"
#include "pellion/PellionExport.h"
#include "pellion/PostilTool.h"
#include "pellion/ScrollMapping.h"
#include "pellion/StockEvents.h"

#include <QVariantList>
#include <QVariantMap>
#include <QWidget>
#include <memory>

class QMenu;

namespace pellion {

class CPropExchange;

class PELLION_EXPORT CPellionCtrl : public QWidget, private CPageSink {
    Q_OBJECT
public:
    explicit CPellionCtrl(QWidget* parent = nullptr, std::unique_ptr<CControlFrame> frame = {});
    ~CPellionCtrl() override;

    // Collaborators: the raster document is the documents' own unless replaced; the dialogs are supplied by
    // the host side, and null leaves them out.
    void SetRasterDocument(CRasterDocument* raster);
    void SetDialogs(CControlDialogs* dialogs) { m_pDialogs = dialogs; }

    // Creates the inner frame (also done by the first show); false when the frame cannot be made.
    bool CreateControlWindow();
    bool IsWindowCreated() const { return m_bWindowCreated; }

    // Dispatch by id: S_OK, or DISP_E_MEMBERNOTFOUND, DISP_E_BADPARAMCOUNT, DISP_E_TYPEMISMATCH, or
    // DISP_E_OVERFLOW for a number its parameter's type cannot hold.
    // Out parameters are written back into `args`.
    enum InvokeKind { Method = 1, PropertyGet = 2, PropertyPut = 4 };
    long invoke(int dispid, QVariantList& args, QVariant* result = nullptr, InvokeKind kind = Method);

    // Property persistence.
    void DoPropExchange(CPropExchange& px);
    void LoadProperties(const QVariantMap& bag);
    QVariantMap SaveProperties();
    void ResetProperties();

    // Properties.
    bool GetDlgModalFrame() const { return m_bDlgModalFrame; }
    void SetDlgModalFrame(bool on);
    bool GetClientEdge() const { return m_bClientEdge; }
    void SetClientEdge(bool on);
    QString GetFileName() const { return m_docs.m_strFileName; }
    void SetFileName(const QString& name);
    float GetShowScale() const;
    void SetShowScale(float scale);
    bool GetMarginBenchmark() const { return m_bMarginBenchmark; }
    void SetMarginBenchmark(bool on);
    bool GetConvertDwgByMargin() const { return false; }
    void SetConvertDwgByMargin(bool on);
    bool GetClickGetRectFlag() const { return m_bClickGetRectFlag; }
    void SetClickGetRectFlag(bool on);
    short GetDisplayMode() { return m_nav.DisplayMode(); }
    void SetDisplayMode(short mode) { m_nav.SetDisplayMode(mode); }

    // Methods.
    void SetZoomFull();
    bool SetNewFileName(const QString& name);
    long GetDimensionCount();
    void ShowDimension(long index, quint32 oleColor, short lorxor, bool setColor);
    QString GetDbClickSelectedDimString() const { return m_strSelectedDim; }
    bool GetCurRectPoint(float* outXy);
    // The click rectangle the host set is drawn over the page until the next pan starts.
    bool ClickRectSet() const { return m_bRectSet; }
    void ClearClickRect() { m_bRectSet = false; }
    bool SetClickRect(float xb, float yb, float xe, float ye);
    void GotoFirst() { m_nav.GotoFirst(); }
    void GotoPre() { m_nav.GotoPre(); }
    void GotoNext() { m_nav.GotoNext(); }
    void GotoLast() { m_nav.GotoLast(); }
    void GotoPage(short page) { m_nav.GotoPage(page); }
    void ExchangeToCover() { m_nav.ExchangeToCover(); }
    void ExchangeToGxk() { m_nav.ExchangeToGxk(); }
    void ExchangeToGchk() { m_nav.ExchangeToGchk(); }
    short GetCurrentPageNO() const { return m_nav.CurrentPageNo(); }
    QString GetDocType() const { return m_nav.DocType(); }
    short GetPageNumber(short mode) const { return m_nav.PageNumber(mode); }
    short GetCurrentModePageCount() const { return m_nav.CurrentModePageCount(); }
    void ExchangeGxkAndGchk() { m_nav.ExchangeGxkAndGchk(); }
    QString GetDocInformation(const QString& name) const { return m_nav.DocInformation(name); }
    void OnZoomOut();
    QString GetClickState();
    void SetClickState(const QString& state);
    bool SetDwgConvertFlag(long flag);
    long GetDwgConvertFlag() const { return m_docs.m_nDwgConvertFlag; }
    bool SetCustomBKColor(short flag, quint32 colour);
    bool GetCustomBKColor(short* flag, quint32* colour) const;
    long LoadOSDFile(const QString& name, const QString& extParameters);
    // Markup files (the OPS files of the reviewers) over a drawing opened by LoadOSDFile.
    long NewOPSFile(const QString& path, const QString& extParameters);
    long LoadOPSFile(const QString& path, const QString& userId, const QString& userName, const QString& colour,
                     long mayMarkup, long mayReply, long mayReadReplies, long isMain, long filterDefaultShow,
                     const QString& extParameters);
    long SetLoadOPSFileBeginEndFlag(long flag);
    long IsOPSFileModified(const QString& path, long* modified);
    long IsOPSFileSavedSinceLoad(const QString& path, long* saved);
    long SaveOPSFile(const QString& path, long ask);
    long IsOPSFileEmpty(const QString& path, long* isEmpty);
    long GetOPSFileCount(long* count);
    long GetOPSFileName(long index, QString* path);
    bool SetCurrentUser(const QString& userId, const QString& userName);
    long SetGetShowErrorMsgFlag(long* flag, long setGet);
    long SetGetToolWindowState(long toolType, long* state, long setGet);
    QString GetLastErrorMsg() const { return m_docs.m_strLastError; }
    long SetToolWindowState(long toolType, long state);
    long GetToolWindowState(long toolType);
    void Refresh();
    void AboutBox();

    // Operations the view and the frame call.
    void WheelZoom(int steps);
    void ZoomAboutCentre(float factor);
    QPointF WindowToPage(QPointF point);
    void RecordClickPoint(QPointF pagePoint);
    void SetSelectedDimString(const QString& text) { m_strSelectedDim = text; }
    void OnCommand(int id);
    CmdState UpdateCommand(int id);
    // The view's mouse messages: offered to the frame's pre-translation, then relayed as stock events.
    void RelayViewMouse(QWidget& view, QMouseEvent* event);
    // Where the mouse was last seen; the view paints with a wait cursor unless it is over a toolbar.
    enum { CursorOverView = 1, CursorOverTree = 2, CursorOverToolbar = 3 };
    int CursorLocation() const { return m_nCursorLocation; }
    void SetCursorLocation(int where) { m_nCursorLocation = where; }
    // The menu that a right click on the control shows (0 for none), as its resource id.
    int ChooseContextMenu();
    // Builds that menu with the group entries and the raster rule applied; owned by the caller.
    QMenu* BuildContextMenu(int menuId);
    // Horizontal or vertical scroll request by code (line, page, thumb), as the control's scroll bars send.
    void OnScroll(Qt::Orientation axis, int code, int thumb = 0);
    // Sets the origin of one axis from a scroll position and repaints (the view's scroll bars).
    void ScrollOriginTo(Qt::Orientation axis, int position);
    // Zooms so that a client rectangle fills the client area, its centre going to the area's centre; false
    // when the rectangle is under 20 pixels or the capped raster factor is within 0.01 of the current one.
    bool ZoomToRect(const QRect& band);
    // The control's and the view's scroll positions from the active origin, after every move of it.
    void WriteScrollBarsFromOrigin();
    // The page point of a client point on the active document.
    QPointF ClientToPage(QPointF point) { return WindowToPage(point); }
    void RestorePlacement();
    // The go-to-page dialog; the view's own command leaves the tree's selection as it is.
    void GoToPageDialog(bool selectTreeNode = true);
    // Refresh after a page change (mapping, origin, PageExchanged) and repaint, as the structure tree asks.
    void RefreshPage(int page) { RefreshAfterPageChange(page); }

    CControlDocuments& Documents() { return m_docs; }
    CPostilTool& Tool() { return m_tool; }
    CPageNavigator& Navigator() { return m_nav; }
    CControlFrame* Frame() { return m_frame.get(); }
    CControlView* View() { return m_pView; }
    const CScrollMapping& Mapping() const { return m_mapping; }
    float Zoom() const { return m_docs.m_fZoom; }
    QRectF ClientRect() const { return m_rcClient; }
    // The view's paint keeps the client rectangle to its own area, shrunk by 4 on every side.
    void SetClientRect(const QRectF& rect) { m_rcClient = rect; }
    int ScrollBarPosition(Qt::Orientation axis) const { return m_scrollPos[axis == Qt::Vertical]; }
    bool IsToolbarVisible() const { return m_bToolbarVisible; }
    bool IsTreeVisible() const { return m_bTreeVisible; }
    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool on = true) { m_bModified = on; }
    int RectMode() const { return m_nRectMode; }
    bool ShowFrame() const { return m_docs.m_bShowFrame; }


signals:
    void PageExchanged(short PageType, short PageNumber);
    void EventAfterSaveOPSFile(const QString& strOutOPSFileName);
    // Declared for hosts; the control never raises it (markup times come from the local clock).
    void EventGetTime(long* pnResult, QString* pstrTime);
    void ReadyStateChange();
    void Click();
    void DblClick();
    void KeyDown(short* KeyCode, short Shift);
    void KeyUp(short* KeyCode, short Shift);
    void KeyPress(short* KeyAscii);
    void MouseDown(short Button, short Shift, int x, int y);
    void MouseMove(short Button, short Shift, int x, int y);
    void MouseUp(short Button, short Shift, int x, int y);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool OnKey(int key, Qt::KeyboardModifiers modifiers);
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // CPageSink
    void SelectTreeNode() override;
    void RefreshAfterPageChange(int page) override;
    void ModifiedAndRepaint() override;
    void ZoomFull() override { SetZoomFull(); }
    void RaisePageExchanged(short pageType, short pageNumber) override { emit PageExchanged(pageType, pageNumber); }

    int OpenDocument(const QString& path, int forMarkup);
    void RecomputeMapping();
    void OriginFromScrollPositions();
    QPointF ActiveOrigin();
    void SetActiveOrigin(QPointF origin);
    float& ActiveScale();
    QRectF ActivePageRect();
    void SetRectMode(bool on);
    void OneToOne();
    void OneToOneRaster();
    void ChooseBackgroundColour();
    void SaveBackgroundColour();
    void ShowImageProperties();
    void DefaultFirstPageDialog();
    void OnDestroyWindow();
    int ViewPosition(Qt::Orientation axis) const;
    bool RasterOpen() const;
    void RaiseMouse(void (CPellionCtrl::*signal)(short, short, int, int), QMouseEvent* event);
    bool MarkupEnabled();
    long OpsFileState(const QString& path, long* out, int bit, const QString& missingText);

    CControlDocuments m_docs;
    CPageNavigator m_nav{m_docs, *this};
    CPostilTool m_tool{m_docs};
    std::unique_ptr<CControlFrame> m_frame;
    QWidget* m_pFrameWindow = nullptr;
    CControlView* m_pView = nullptr;
    CRasterDocument* m_pRaster = nullptr;
    CControlDialogs* m_pDialogs = nullptr;
    CScrollMapping m_mapping;
    QRectF m_rcClient;  // client area shrunk by 4 on each side; null until the first size
    QRect m_rcPlacement;
    int m_scrollPos[2] = {0, 0};  // the control's own horizontal and vertical bars
    int m_lineStep[2] = {10, 10};
    int m_nWheelCount = 0;
    int m_nCursorLocation = 0;
    CStockEvents m_stockEvents;

    bool m_bWindowCreated = false;
    bool m_bNoViewYet = false;
    bool m_bModified = false;
    bool m_bDlgModalFrame = false;
    bool m_bClientEdge = true;
    bool m_bMarginBenchmark = true;
    bool m_bClickGetRectFlag = false;
    bool m_bToolbarVisible = false;
    bool m_bTreeVisible = false;
    bool m_bRectSet = false;
    bool m_bClickPointValid = false;
    bool m_bRectAllowed = false;
    int m_nRectMode = 0;
    int m_nPickToggle = 0;
    long m_nShowErrFlag = 0;
    long m_nOpsBeginEnd = 0;
    QPointF m_clickPoint;
    QPointF m_refCorner;
    QString m_strSelectedDim;
};

// The property page: a "General" page without controls.
class PELLION_EXPORT CPellionPropPage : public QWidget {
    Q_OBJECT
public:
    enum { IDD = 200 };
    explicit CPellionPropPage(QWidget* parent = nullptr);
};

}  // namespace pellion
