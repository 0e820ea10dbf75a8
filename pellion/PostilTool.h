#pragma once
// The interactive markup tool: selection, moving and resizing of opinion boxes and leader regions, creation
// with two clicks, leader points, deletions, replies, the hover tip and the drawing of the opinions of the
// displayed page. It works on the control's current document; the view hands it the mouse.
#include "pellion/ControlSites.h"
#include "pellion/PageTransform.h"
#include "pellion/PostilLists.h"

#include <QPoint>
#include <QPointF>
#include <QRect>

class QPainter;

namespace canvas {
class DeviceContext;
}

namespace pellion {

class CControlDocuments;
class CPellionCtrl;

// A part of an opinion in page units, y upwards: top is at least bottom once normalised.
struct PELLION_EXPORT CPartRect {
    float left = 0, top = 0, right = 0, bottom = 0;

    bool Contains(QPointF p, float margin) const;
    // Handle 0 centre, 1 left-top, 2 top middle, 3 right-top, 4 right middle, 5 right-bottom, 6 bottom
    // middle, 7 left-bottom, 8 left middle.
    QPointF Handle(int h) const;
    QPointF Centre() const { return Handle(0); }
};

// The lines of an opinion's text: as many bytes per line as the box width holds characters of 0.4 times
// the text height; a double-byte character is never split.
PELLION_EXPORT std::vector<QByteArray> PostilTextLines(const QString& text, float boxWidth, float height);

class PELLION_EXPORT CPostilTool {
public:
    enum Mode { ModeNone = 0, ModeCreate = 1, ModeEdit = 2 };
    enum Drag { DragNone = 0, DragMove = 1, DragResize = 2 };
    static constexpr float HitMargin = 1.6f;
    static constexpr int TipDelayMs = 300;

    explicit CPostilTool(CControlDocuments& docs);

    // Everything back to its start, for the control's opening road.
    void Reset(CPellionCtrl& control);

    // The view's mouse, in page units and client pixels. A press answers whether the tool took it (else it
    // starts a pan); moves go to the tool while WantsMoves().
    bool OnViewPress(QPointF page, QPoint client);
    bool WantsMoves() const;
    void OnMouseMove(QPointF page, QPoint client);
    void OnLButtonUp(QPointF page);
    // The handle of the selected part under a page point while the tool edits its selection (markup active
    // 1, mode 2), for the view's cursor; -1 for none.
    int HandleUnderCursor(QPointF page) const;

    bool HasSelectedOpinion() const { return m_nSelSerial > 0; }
    bool SelectedOpinionAllowsReply() const;
    int SelectedSerial() const { return m_nSelSerial; }
    int SelectedPart() const { return m_nSelPart; }
    int Handle() const { return m_nHandle; }
    const CPostilOpinion& WorkingOpinion() const { return m_working; }
    bool TipShown() const { return !m_tipRect.isNull(); }
    QRect TipRect() const { return m_tipRect; }

    // The opinions of the displayed page and the selection's handles, drawn into the page's picture.
    void DrawOpinions(canvas::DeviceContext& dc, const CPageTransform& t);
    // What lies over the picture: the rubber line and the moving outline in XOR colours, and the tip.
    void DrawOverlay(QPainter& painter);

    void OnCommand(int id);
    CmdState UpdateCommand(int id) const;

    int m_nMode = ModeNone;
    int m_nStep = 0;
    int m_nActive = 0;  // 1 the tool owns the mouse, 2 a click drags the page
    bool m_bMoveBox = false;

private:
    CPostilLists& Lists() const;
    const CPageTransform& Transform() const;
    std::pair<short, short> CurrentPage() const;
    bool OnPage(const CPostilOpinion& o) const;
    CPostilFileInfo* FileOf(const CPostilOpinion& o) const;
    bool FilesLoaded() const { return !Lists().m_files.empty(); }
    // The main file when its reviewer may mark up: new opinions go there; none without that right.
    CPostilFileInfo* CreatingFile() const;
    bool SelectedFileAllows(int CPostilFileInfo::*right) const;
    QPoint Client(QPointF page) const;
    void Repaint();

    void SelectAt(QPointF p);
    void ClearSelection();
    CPartRect PartRect(const CPostilOpinion& o, int part) const;
    void ButtonDown(QPointF page, QPoint client);
    void FirstClick(QPointF page, QPoint client);
    void BoxAround(QPointF page);
    void SecondClick(QPointF page);
    void LeaderPointClick(QPointF page);
    void DragTo(QPointF page);
    void Hover(QPointF page);
    void HideTip();
    void StoreWorking();
    void ResetWorking();

    bool EditOpinion(CPostilOpinion& o);
    void EditSelected();
    void DeleteSelected();
    void StartLeaderPoint();
    void DeleteLeaderPoint();
    void QuickReply(short state);
    void Reply();
    void ViewAllReplies();
    void FilterReviewers();
    void SaveAll();
    static bool NeedsSelection(int id);

    void DrawOpinion(canvas::DeviceContext& dc, const CPageTransform& t, const CPostilOpinion& o, osd::COLORREF colour);
    void DrawHandles(QPainter& painter, const CPageTransform& t);
    void DrawTip(QPainter& painter);

    CControlDocuments& m_docs;
    CPellionCtrl* m_pCtrl = nullptr;
    int m_nSelSerial = -1;
    int m_nSelPart = -1;
    int m_nHandle = -1;
    CPartRect m_selRect;
    bool m_bPointSelected = false;
    int m_nDrag = DragNone;
    QPointF m_lastDrag;
    CPostilOpinion m_working;
    CPostilOpinion m_hovered;
    qint64 m_nTipHiddenAt = 0;
    QRect m_tipRect;
    QPoint m_rubberFrom, m_rubberTo;
    bool m_bRubberShown = false;
    QPointF m_firstClick, m_secondClick;
};

}  // namespace pellion
