/*
 * Runs the interactive side of markup: selecting, placing, dragging, answering, saving and drawing
 * opinions on the active document. The state is a mode and step plus m_working, a copy of the
 * opinion in hand; changes reach the list only through StoreWorking or AddOpinion. A press goes
 * through OnViewPress to SelectAt and ButtonDown, moves go to OnMouseMove, and OnLButtonUp stores
 * a drag. Commands enter at OnCommand, which first checks those that need a selection through
 * UpdateCommand. DrawOpinions paints stored opinions and DrawOverlay what follows the mouse, both
 * with shapes from Figures. Opinion geometry is in page units, with top the larger y.
 */
#include "pellion/PostilTool.h"

#include "pellion/ControlDocuments.h"
#include "pellion/PellionCtrl.h"
#include "pellion/PellionModule.h"
#include "pellion/TextPainter.h"
#include "platform/canvas/DeviceContext.h"
#include "pellion/PostilDialogs.h"
#include "pellion/Trace.h"
#include "platform/system/Clock.h"
#include "platform/system/Gbk.h"
#include "platform/system/Prompt.h"

#include <QFontMetrics>
#include <QPainter>
#include "platform/canvas/Font.h"
#include <cmath>
#include <exception>

namespace pellion {

namespace {

enum : int {
    ID_EDIT = 32880, ID_ADD_POINT = 32881, ID_DELETE_POINT = 32882, ID_DELETE = 32883, ID_FILTER = 32885,
    ID_NEW = 32886, ID_REPLY = 32887, ID_MODIFIED = 32889, ID_SHOW = 32890, ID_NOT_ACCEPTED = 32891,
    ID_ALL_REPLIES = 32893, ID_AGREED = 32895, ID_MOVE_BOX = 32896, ID_SAVE_ALL = 32900, ID_NEW_BUTTON = 32906,
};

CPartRect BoxOf(const CPostilOpinion& o)
{
    return {o.m_fLeft, o.m_fTop, o.m_fRight, o.m_fBottom};
}

void SetBox(CPostilOpinion& o, const CPartRect& r)
{
    o.m_fLeft = r.left, o.m_fTop = r.top, o.m_fRight = r.right, o.m_fBottom = r.bottom;
}

CPartRect Normalised(CPartRect r)
{
    // Page y grows upwards, so a rect in order has left <= right and top >= bottom. A resize can
    // pull a side past its opposite, which this undoes.
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top < r.bottom)
        std::swap(r.top, r.bottom);
    return r;
}

// A box never shrinks: a text taller than the box moves its bottom down.
void FitBoxToText(CPostilOpinion& o)
{
    // Three lines of height 10 need 30 units, so a box from 100 down to 80 gets its bottom at 70.
    // The width stays as it is.
    const float height = float(PostilTextLines(o.m_strText, o.m_fRight - o.m_fLeft, o.m_fHeight).size()) * o.m_fHeight;
    if (height > o.m_fTop - o.m_fBottom)
        o.m_fBottom = o.m_fTop - height;
}

// Where the segment from the box centre to p leaves the box (top, right, bottom, left in that order), or
// the centre when it does not.
QPointF BorderPoint(const CPartRect& box, QPointF p)
{
    const QPointF c = box.Centre();
    const QPointF d = p - c;
    const double eps = 0.0001;
    // An edge parallel to the segment gets -1, which the range test below throws out, so nothing
    // is divided by a near-zero delta.
    const auto along = [&](double edge, double from, double delta) { return std::abs(delta) < eps ? -1 : (edge - from) / delta; };
    const double ts[4] = {along(box.top, c.y(), d.y()), along(box.right, c.x(), d.x()), along(box.bottom, c.y(), d.y()),
                          along(box.left, c.x(), d.x())};
    for (int i = 0; i < 4; ++i) {
        const double t = ts[i];
        if (t < -eps || t > 1 + eps)
            continue;
        const QPointF q = c + d * t;
        // Crossing the line of a side is not enough; the point must lie on the side itself. With a
        // box from -10 to 10 both ways and p at (20, 0), top is skipped as parallel, right gives t
        // = 0.5 and the result is (10, 0).
        const bool onSide = i % 2 == 0 ? q.x() >= box.left - eps && q.x() <= box.right + eps
                                       : q.y() >= box.bottom - eps && q.y() <= box.top + eps;
        if (onSide)
            return q;
    }
    return c;
}

// The end of a leader line at an ellipse around p, coming from `from`.
QPointF EllipseEnd(const CPostilLeaderPoint& lp, QPointF from)
{
    const QPointF p(lp.m_fX, lp.m_fY);
    const QPointF d = from - p;
    const double len = std::hypot(d.x(), d.y());
    // Without a direction or with a zero radius there is no edge to compute and the divisions
    // below would fail, so the line runs to the point itself.
    if (len <= 0 || lp.m_fRadiusX <= 0 || lp.m_fRadiusY <= 0)
        return p;
    const double ux = d.x() / len, uy = d.y() / len;
    // u is the distance from the centre to the ellipse along the unit direction: with radii 10 and
    // 8 it is 10 straight to the side and 8 straight up. A start inside the ellipse, where u is
    // not below len, ends the line at the centre.
    const double u = 1 / std::sqrt(ux * ux / (lp.m_fRadiusX * lp.m_fRadiusX) + uy * uy / (lp.m_fRadiusY * lp.m_fRadiusY));
    return u < len ? p + QPointF(ux, uy) * u : p;
}

CPartRect RegionRect(const CPostilLeaderPoint& lp)
{
    return {lp.m_fX - lp.m_fRadiusX, lp.m_fY + lp.m_fRadiusY, lp.m_fX + lp.m_fRadiusX, lp.m_fY - lp.m_fRadiusY};
}

// The tip's font: 宋体 14 pixels high and 10 wide.
QFont TipFont()
{
    QFont font(canvas::familyForFace(QStringLiteral("宋体"), canvas::GB2312_CHARSET, canvas::DEFAULT_PITCH));
    font.setPixelSize(14);
    return font;
}
constexpr int TipCharWidth = 10;

int TipLineHeight()
{
    const QFontMetrics m(TipFont());
    return m.height() + m.leading();
}

osd::COLORREF Xor(osd::COLORREF a, osd::COLORREF b)
{
    // Drawn in XOR mode over the same background, the result shows the wanted colour: white
    // 0xFFFFFF with 0x0000FF gives 0xFFFF00, and that over white gives 0x0000FF. The mask keeps
    // the 24 colour bits.
    return (a ^ b) & 0xFFFFFF;
}

}  // namespace

// ---- geometry -------------------------------------------------------------------------------------------

bool CPartRect::Contains(QPointF p, float m) const
{
    // Put in order first, because the rect may be one in the middle of a resize. With a positive
    // margin even a leader point of zero size can be hit.
    const CPartRect r = Normalised(*this);
    return p.x() > r.left - m && p.x() < r.right + m && p.y() > r.bottom - m && p.y() < r.top + m;
}

QPointF CPartRect::Handle(int h) const
{
    const float cx = (left + right) / 2, cy = (top + bottom) / 2;
    // Handles run clockwise from the top left corner: odd numbers are corners, even ones side
    // middles, and other values give the centre. DragTo picks the sides to move by these numbers,
    // so both must change together.
    switch (h) {
    case 1: return {left, top};
    case 2: return {cx, top};
    case 3: return {right, top};
    case 4: return {right, cy};
    case 5: return {right, bottom};
    case 6: return {cx, bottom};
    case 7: return {left, bottom};
    case 8: return {left, cy};
    default: return {cx, cy};
    }
}

std::vector<QByteArray> PostilTextLines(const QString& text, float boxWidth, float height)
{
    // Whole units of width: a width that float rounding left a hair under a whole (71.999984) counts as it.
    const double width = std::floor(double(boxWidth) + 1e-3);
    // A byte takes 0.4 of the text height, so a box 72 wide with height 10 holds 72 / 4 = 18 bytes
    // a line. The 1e-9 keeps a quotient a hair under a whole from losing a byte. A height of 0 or
    // less gives 0, and then each character forms its own line.
    const double perLine = height > 0 ? std::floor(width / (height * 0.4) + 1e-9) : 0;
    const QByteArray bytes = sys::toGbk(text);
    std::vector<QByteArray> lines;
    QByteArray line;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        line += bytes[i];
        // A lead byte takes its trail byte along, so a double-byte character is never split over
        // two lines. A lead byte at the very end stands alone.
        if (uchar(bytes[i]) >= 0x81 && i + 1 < bytes.size())
            line += bytes[++i];
        if (double(line.size()) >= perLine) {
            lines.push_back(line);
            line.clear();
        }
    }
    if (!line.isEmpty())
        lines.push_back(line);
    return lines;
}

// ---- state ----------------------------------------------------------------------------------------------

CPostilTool::CPostilTool(CControlDocuments& docs) : m_docs(docs) {}

void CPostilTool::Reset(CPellionCtrl& control)
{
    m_pCtrl = &control;
    m_nMode = m_nStep = m_nActive = 0;
    ClearSelection();
    m_nDrag = DragNone;
    m_working = m_hovered = CPostilOpinion();
    m_bRubberShown = false;
    m_tipRect = QRect();
    m_nTipHiddenAt = sys::clock().tickMs();
}

CPostilLists& CPostilTool::Lists() const
{
    return m_docs.ActivePostil();
}

const CPageTransform& CPostilTool::Transform() const
{
    return m_docs.m_cActiveDoc == 'y' ? m_docs.m_imageDoc.m_transform : m_docs.m_baseDoc.m_transform;
}

std::pair<short, short> CPostilTool::CurrentPage() const
{
    if (m_docs.m_cActiveDoc == 'y')
        return {1, short(m_docs.m_imageDoc.CurrentPage())};
    return {short(m_docs.m_baseDoc.m_nPageMode), short(m_docs.m_baseDoc.m_nCurrentPage)};
}

bool CPostilTool::OnPage(const CPostilOpinion& o) const
{
    // Display mode and page must both match, and the opinion's file must be shown. Opinions of a
    // hidden file can therefore not be selected, hovered or drawn.
    return std::pair(o.m_nDisplayMode, o.m_nPage) == CurrentPage() && Lists().IsShown(o);
}

CPostilFileInfo* CPostilTool::FileOf(const CPostilOpinion& o) const
{
    return Lists().FileById(o.m_nFileId);
}

CPostilFileInfo* CPostilTool::CreatingFile() const
{
    // Only the last main file counts: when it lacks the markup right the result is null, even if
    // an earlier main file has it.
    CPostilFileInfo* main = Lists().MainFile();
    return main && main->m_nMayMarkup ? main : nullptr;
}

bool CPostilTool::SelectedFileAllows(int CPostilFileInfo::*right) const
{
    // The right comes as a pointer to member, so one test serves the markup, reply and read
    // rights. No selection, or an opinion whose file is not in the list, allows nothing.
    const CPostilFileInfo* f = HasSelectedOpinion() ? FileOf(m_working) : nullptr;
    return f && f->*right;
}

bool CPostilTool::SelectedOpinionAllowsReply() const
{
    return SelectedFileAllows(&CPostilFileInfo::m_nMayReply);
}

// Page to client pixels, each coordinate rounded up.
QPoint CPostilTool::Client(QPointF page) const
{
    const QPointF d = Transform().Map(page.x(), page.y());
    return {int(std::ceil(d.x())), int(std::ceil(d.y()))};
}

void CPostilTool::Repaint()
{
    if (m_pCtrl)
        m_pCtrl->Refresh();
}

void CPostilTool::ClearSelection()
{
    // -1 means none, since 0 is a real value for both part (the text box) and handle (moving).
    // m_working is left alone, and callers depend on that: a press on empty ground clears the
    // selection but must still find the opinion that a leader point is being added to.
    m_nSelSerial = m_nSelPart = m_nHandle = -1;
    m_bPointSelected = false;
    m_selRect = {};
}

void CPostilTool::ResetWorking()
{
    // The font is carried over, so the next opinion starts with the font used last; the other
    // fields go back to their defaults.
    const QString font = m_working.m_strFont.isEmpty() ? CPostilOpinion::DefaultFont : m_working.m_strFont;
    m_working = CPostilOpinion();
    m_working.m_strFont = font;
}

void CPostilTool::StoreWorking()
{
    // The slot is found by the display mode, page and serial in m_working, so these must not
    // change between selecting and storing. With no match nothing is stored.
    Lists().UpdateOpinion(m_working);
}

CPartRect CPostilTool::PartRect(const CPostilOpinion& o, int part) const
{
    // Part 0 is the text box and part k the leader point k - 1. The part must exist: -1 or a
    // number past the points would index outside the vector.
    return part == 0 ? BoxOf(o) : RegionRect(o.m_points[size_t(part - 1)]);
}

// ---- selection ------------------------------------------------------------------------------------------

void CPostilTool::SelectAt(QPointF p)
{
    ClearSelection();
    CPostilLists& lists = Lists();
    // Runs from the highest serial down because DrawOpinions paints upwards, so the opinion drawn
    // on top is hit first. Within one opinion the text box goes before its leader points.
    for (int serial = lists.OpinionCount(); serial >= 1; --serial) {
        const CPostilOpinion& o = lists.GetOpinion(serial);
        if (!OnPage(o))
            continue;
        int part = BoxOf(o).Contains(p, HitMargin) ? 0 : -1;
        for (size_t k = 0; part < 0 && k < o.m_points.size(); ++k)
            if (RegionRect(o.m_points[k]).Contains(p, HitMargin))
                part = int(k) + 1;
        if (part < 0)
            continue;
        m_working = o;
        m_nSelSerial = serial;
        m_nSelPart = part;
        m_selRect = PartRect(o, part);
        // 0 stands for a hit away from the handles and means moving. In a small rect several
        // handles can match, and the highest number wins.
        m_nHandle = 0;
        for (int h = 1; h <= 8; ++h) {
            const QPointF d = m_selRect.Handle(h) - p;
            if (std::abs(d.x()) <= HitMargin && std::abs(d.y()) <= HitMargin)
                m_nHandle = h;
        }
        const short kind = part > 0 ? o.m_points[size_t(part - 1)].m_nRegion : -1;
        // Dots and arrows have no area to resize: the selection shrinks to the point and only
        // moving remains.
        if (kind == CPostilLeaderPoint::Dot || kind == CPostilLeaderPoint::Arrow) {
            const CPostilLeaderPoint& lp = o.m_points[size_t(part - 1)];
            m_selRect = {lp.m_fX, lp.m_fY, lp.m_fX, lp.m_fY};
            m_bPointSelected = true;
            m_nHandle = 0;
        } else if (kind == CPostilLeaderPoint::None) {
            // A point without a figure cannot be held, yet the search ends here, so opinions below
            // it are not tried.
            ClearSelection();
        }
        return;
    }
}

int CPostilTool::HandleUnderCursor(QPointF p) const
{
    if (m_nActive != 1 || m_nMode != ModeEdit || !HasSelectedOpinion() || m_nSelPart < 0 ||
        !m_selRect.Contains(p, HitMargin))
        return -1;
    // The selection may be older than the list, so the opinion is looked up anew. The test for
    // slot < 0 has to precede GetOpinion, which takes absolute values and would answer -1 with
    // slot 1.
    const int slot = Lists().FindSlot(m_working.m_nDisplayMode, m_working.m_nPage, m_nSelSerial);
    if (slot < 0 || !OnPage(Lists().GetOpinion(slot)))
        return -1;
    int handle = 0;
    for (int h = 1; h <= 8 && !m_bPointSelected; ++h) {
        const QPointF d = m_selRect.Handle(h) - p;
        if (std::abs(d.x()) <= HitMargin && std::abs(d.y()) <= HitMargin)
            handle = h;
    }
    return handle;
}

// ---- mouse ----------------------------------------------------------------------------------------------

bool CPostilTool::OnViewPress(QPointF page, QPoint client)
{
    if (!m_pCtrl || m_pCtrl->RectMode() == 1)
        return false;
    SelectAt(page);
    // A hit on an existing opinion takes over the press and switches to edit mode, also while a
    // new opinion is being placed.
    if (HasSelectedOpinion()) {
        m_nActive = 1;
        m_nMode = ModeEdit;
    }
    // A press on empty ground still belongs to the tool while an opinion is being placed, or at
    // step 3, when the click sets a new leader point. Otherwise the tool gives up the press with
    // false.
    const bool tool = HasSelectedOpinion() || (m_nActive == 1 && (m_nMode == ModeCreate || (m_nMode == ModeEdit && m_nStep == 3)));
    if (!tool) {
        m_nActive = 2;
        return false;
    }
    m_nActive = 1;
    ButtonDown(page, client);
    return true;
}

void CPostilTool::ButtonDown(QPointF page, QPoint client)
{
    if (m_nMode == ModeCreate && m_nStep == 0)
        FirstClick(page, client);
    else if (m_nMode == ModeCreate)
        SecondClick(page);
    else if (m_nMode != 4 && m_nMode != 6 && m_nMode != 9) {
        m_bRubberShown = false;
        if (m_nStep == 3)
            LeaderPointClick(page);
        // SelectAt has set the handle: 0 starts a move, 1 to 8 a resize, and -1 starts nothing.
        // The press position is the base for the first step in DragTo.
        if (m_nDrag == DragNone && m_nHandle >= 0) {
            m_nDrag = m_nHandle == 0 ? DragMove : DragResize;
            m_lastDrag = page;
            if (m_nDrag == DragMove)
                Trace("CPostilTool::OnMouseMove SEL_MOV, CPellionCtrl::hitMiddle");
        }
    }
    Repaint();
}

// The box follows the mouse from the first click on: drawn at once, it starts there, not at the page's corner.
void CPostilTool::FirstClick(QPointF page, QPoint client)
{
    // The first click fixes where the arrow points, the second where the text goes. ResetWorking
    // must run before the point and the box are set, or it would wipe them.
    m_firstClick = page;
    ResetWorking();
    m_working.m_points = {{float(page.x()), float(page.y()), CPostilLeaderPoint::Arrow, 0, 0}};
    BoxAround(page);
    m_nStep = 1;
    m_rubberFrom = m_rubberTo = client;
}

// The 20-unit box that follows the mouse while an opinion is placed.
void CPostilTool::BoxAround(QPointF page)
{
    const float x = float(page.x()), y = float(page.y());
    SetBox(m_working, {x - 10, y + 10, x + 10, y - 10});
}

void CPostilTool::SecondClick(QPointF page)
{
    const CPostilFileInfo* main = CreatingFile();
    if (!main)
        return;
    m_bRubberShown = false;
    m_secondClick = page;
    m_working.m_strAuthor = main->m_strUserName;
    m_working.m_strText.clear();
    // The id is copied now because main points into the file list, which may change while the
    // dialog is open.
    const int mainId = main->m_nFileId;
    // The dialog is modal: the opinion goes to the file only when that file may still take it.
    if (EditOpinion(m_working) && CreatingFile() && CreatingFile()->m_nFileId == mainId) {
        // Sized to hold the text on one line around the click: 18 bytes at height 10 give 18 * 4 =
        // 72, so 36 to each side and 5 up and down. This replaces the box that EditOpinion has
        // fitted.
        const float halfWidth = float(sys::gbkLength(m_working.m_strText)) * m_working.m_fHeight * 0.4f / 2;
        const float halfHeight = m_working.m_fHeight / 2;
        const float x = float(page.x()), y = float(page.y());
        SetBox(m_working, {x - halfWidth, y + halfHeight, x + halfWidth, y - halfHeight});
        m_working.m_nFileId = short(mainId);
        const auto [mode, pageNo] = CurrentPage();
        Lists().AddOpinion(m_working, mode, pageNo);
        Lists().MarkModified(mainId);
        m_nMode = ModeNone;
    }
    // Also reached on cancel: the create mode then stays on with step 0, so the next click begins
    // a new placement.
    ResetWorking();
    m_nStep = 0;
}

void CPostilTool::LeaderPointClick(QPointF page)
{
    CLeaderRegionDialog dialog(m_pCtrl);
    if (dialog.exec() == QDialog::Accepted) {
        // The point is taken as the dialog gives it, and only its position is replaced by that of
        // the click.
        CPostilLeaderPoint lp = dialog.Point();
        lp.m_fX = float(page.x());
        lp.m_fY = float(page.y());
        m_working.m_points.push_back(lp);
        StoreWorking();
        Lists().MarkModified(m_working.m_nFileId);
    }
    m_nMode = ModeNone;
    m_nStep = 0;
}

bool CPostilTool::WantsMoves() const
{
    return m_nMode == ModeCreate || (HasSelectedOpinion() && m_nMode == ModeEdit);
}

void CPostilTool::OnMouseMove(QPointF page, QPoint client)
{
    if (m_nMode == ModeCreate && m_nStep == 1) {
        BoxAround(page);
        m_rubberTo = client;
        m_bRubberShown = true;
    } else if (m_nMode == ModeCreate) {
        m_working.m_points = {{float(page.x()), float(page.y()), CPostilLeaderPoint::Dot, 0, 0}};
    } else if (m_nMode != 4 && m_nMode != 6 && m_nMode != 9) {
        if (m_nStep == 3) {
            m_rubberFrom = Client(BoxOf(m_working).Centre());
            m_rubberTo = client;
            m_bRubberShown = true;
        } else if (m_nDrag != DragNone) {
            DragTo(page);
        }
        Hover(page);
    }
    if (m_pCtrl && m_pCtrl->View())
        m_pCtrl->View()->UpdateOverlay();
}

void CPostilTool::DragTo(QPointF page)
{
    // A move adds up the steps between mouse positions, while a resize puts the held sides right
    // under the mouse. Handle 5, the bottom right corner, sets right and bottom; handle 2 sets
    // only top.
    const QPointF d = page - m_lastDrag;
    m_lastDrag = page;
    CPartRect r = PartRect(m_working, m_nSelPart);
    if (m_nDrag == DragMove) {
        r = {float(r.left + d.x()), float(r.top + d.y()), float(r.right + d.x()), float(r.bottom + d.y())};
    } else {
        const float x = float(page.x()), y = float(page.y());
        const int h = m_nHandle;
        if (h == 1 || h == 7 || h == 8)
            r.left = x;
        if (h == 3 || h == 4 || h == 5)
            r.right = x;
        if (h == 1 || h == 2 || h == 3)
            r.top = y;
        if (h == 5 || h == 6 || h == 7)
            r.bottom = y;
    }
    if (m_nSelPart == 0) {
        SetBox(m_working, r);
    } else {
        CPostilLeaderPoint& lp = m_working.m_points[size_t(m_nSelPart - 1)];
        // A leader region is kept as centre and radii, so both are derived from the dragged rect.
        // An ellipse at (0, 0) with radii 10 and 8, pulled by handle 4 to x = 20, spans -10 to 20
        // and gets centre x 5 and radius 15.
        lp.m_fX = (r.left + r.right) / 2;
        lp.m_fY = (r.top + r.bottom) / 2;
        if (m_nDrag == DragResize) {
            lp.m_fRadiusX = std::abs(r.right - r.left) / 2;
            lp.m_fRadiusY = std::abs(r.top - r.bottom) / 2;
        }
    }
    m_selRect = m_bPointSelected ? CPartRect{float(r.left), float(r.top), float(r.right), float(r.bottom)} : PartRect(m_working, m_nSelPart);
}

// The tip of the opinion under the mouse, only while the page is drawn small, once 300 ms have passed since
// the last tip was hidden.
void CPostilTool::Hover(QPointF page)
{
    const float scale = m_docs.m_cActiveDoc == 'y' ? m_docs.m_imageDoc.m_fScale : m_docs.m_baseDoc.m_fScale;
    CPostilLists& lists = Lists();
    if (scale >= 1.0f || lists.OpinionCount() == 0)
        return HideTip();
    const CPostilOpinion* hit = nullptr;
    for (int n = 1; n <= lists.OpinionCount() && !hit; ++n)
        if (const CPostilOpinion& o = lists.GetOpinion(n); OnPage(o) && BoxOf(o).Contains(page, HitMargin))
            hit = &o;
    if (!hit)
        return HideTip();
    if (sys::clock().tickMs() - m_nTipHiddenAt <= TipDelayMs)
        return;
    // Going straight from one opinion to another first hides the tip. HideTip restarts the delay,
    // so the new tip has to wait for it again.
    if (TipShown() && hit->m_nSerial != m_hovered.m_nSerial)
        return HideTip();
    m_hovered = *hit;
    const std::vector<QByteArray> lines = PostilTextLines(hit->m_strText, hit->m_fRight - hit->m_fLeft, hit->m_fHeight);
    qsizetype longest = 0;
    for (const QByteArray& l : lines)
        longest = std::max(longest, l.size());
    const QPoint corner = Client({std::max(hit->m_fLeft, hit->m_fRight), std::min(hit->m_fTop, hit->m_fBottom)});
    // Sized by the longest line in bytes: 18 bytes on the longest of 2 lines give 180 pixels by
    // two line heights.
    m_tipRect = QRect(corner, QSize(int(longest) * TipCharWidth, int(lines.size()) * TipLineHeight()));
}

void CPostilTool::HideTip()
{
    // Only a tip that was up sets the time; otherwise each move over empty ground would restart
    // the delay.
    if (!TipShown())
        return;
    m_tipRect = QRect();
    m_nTipHiddenAt = sys::clock().tickMs();
}

void CPostilTool::OnLButtonUp(QPointF)
{
    if (m_nMode != ModeEdit || m_nDrag == DragNone)
        return;
    if (m_nDrag == DragResize)  // a move changes the position only
        FitBoxToText(m_working);
    // A side dragged past its opposite is put back in order before storing, since FitBoxToText
    // takes top - bottom as the height of the box.
    SetBox(m_working, Normalised(BoxOf(m_working)));
    if (!m_bPointSelected)
        m_selRect = PartRect(m_working, m_nSelPart);
    // The list takes the change only now. The file is marked as modified only if it grants the
    // markup right.
    StoreWorking();
    if (const CPostilFileInfo* f = FileOf(m_working); f && f->m_nMayMarkup)
        Lists().MarkModified(f->m_nFileId);
    m_nDrag = DragNone;
    Repaint();
}

// ---- commands -------------------------------------------------------------------------------------------

// Commands on the selected opinion check their state again: a menu item may fire while stale.
bool CPostilTool::NeedsSelection(int id)
{
    switch (id) {
    case ID_EDIT:
    case ID_DELETE:
    case ID_ADD_POINT:
    case ID_DELETE_POINT:
    case ID_REPLY:
    case ID_AGREED:
    case ID_MODIFIED:
    case ID_NOT_ACCEPTED: return true;
    default: return false;
    }
}

CmdState CPostilTool::UpdateCommand(int id) const
{
    const bool files = FilesLoaded();
    const bool rect = m_pCtrl && m_pCtrl->RectMode() == 1;
    switch (id) {
    case ID_SHOW: return {files, m_docs.m_bShowMarkup};
    case ID_FILTER: return {files && m_docs.m_bShowMarkup, false};
    case ID_MOVE_BOX: return {!rect && m_docs.m_cClickState == 'n', m_bMoveBox};
    case ID_NEW:
    case ID_NEW_BUTTON: return {m_pCtrl && m_pCtrl->RectMode() == 0 && CreatingFile(), false};
    case ID_SAVE_ALL: return {m_pCtrl && m_pCtrl->RectMode() == 0 && files, false};
    case ID_ALL_REPLIES: return {SelectedFileAllows(&CPostilFileInfo::m_nMayReadReplies), false};
    case ID_EDIT:
    case ID_DELETE:
    case ID_ADD_POINT: return {SelectedFileAllows(&CPostilFileInfo::m_nMayMarkup), false};
    case ID_DELETE_POINT:
        return {SelectedFileAllows(&CPostilFileInfo::m_nMayMarkup) && m_nSelPart > 0 && m_working.m_points.size() > 1, false};
    case ID_REPLY:
    case ID_AGREED:
    case ID_MODIFIED:
    case ID_NOT_ACCEPTED: return {SelectedOpinionAllowsReply(), false};
    default: return {false, false};
    }
}

void CPostilTool::OnCommand(int id)
{
    // A failure inside a command ends it quietly; the page is repainted in every case.
    try {
        // Deleting the only leader point still runs, to say why it is refused.
        if (NeedsSelection(id) && !UpdateCommand(id == ID_DELETE_POINT ? ID_EDIT : id).enabled)
            return Repaint();
        switch (id) {
        case ID_NEW:
        case ID_NEW_BUTTON:
            if (CreatingFile()) {
                m_nActive = 1;
                m_nMode = ModeCreate;
                m_nStep = 0;
            }
            break;
        case ID_SHOW:
            m_docs.m_bShowMarkup = !m_docs.m_bShowMarkup;
            break;
        case ID_MOVE_BOX: m_bMoveBox = !m_bMoveBox; break;
        case ID_FILTER: FilterReviewers(); break;
        case ID_EDIT: EditSelected(); break;
        case ID_DELETE: DeleteSelected(); break;
        case ID_ADD_POINT: StartLeaderPoint(); break;
        case ID_DELETE_POINT: DeleteLeaderPoint(); break;
        case ID_AGREED: QuickReply(CPostilReply::Agreed); break;
        case ID_MODIFIED: QuickReply(CPostilReply::Modified); break;
        case ID_NOT_ACCEPTED: QuickReply(CPostilReply::NotAccepted); break;
        case ID_REPLY: Reply(); break;
        case ID_ALL_REPLIES: ViewAllReplies(); break;
        case ID_SAVE_ALL: SaveAll(); break;
        default: break;
        }
    } catch (const std::exception& e) {
        Trace("CPostilTool::OnCommand(%d): %s\n", id, e.what());
    }
    Repaint();
}

bool CPostilTool::EditOpinion(CPostilOpinion& o)
{
    // Set before the dialog opens, so that it shows the new time. On cancel the time stays in o,
    // which the callers then do not store.
    o.m_strTime = PostilTimeNow();
    COpinionDialog::Fields fields{o.m_strAuthor, o.m_strTime, o.m_strText, o.m_strFont,
                                  QString::number(int(o.m_fHeight)), QString()};
    if (!o.m_points.empty())
        fields.region = RegionNames().value(o.m_points.front().m_nRegion);
    COpinionDialog dialog(m_pCtrl, fields);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    o.m_strAuthor = fields.author;
    o.m_strTime = fields.time;
    o.m_strText = fields.text;
    o.m_strFont = fields.font;
    o.m_fHeight = fields.height.toFloat();
    FitBoxToText(o);
    if (!o.m_points.empty()) {
        CPostilLeaderPoint& first = o.m_points.front();
        // The place of a name in RegionNames is its region value. A name not in the list gives -1,
        // raised to 0, which is Dot.
        first.m_nRegion = short(std::max<qsizetype>(0, RegionNames().indexOf(fields.region)));
        first.m_fRadiusX = 10;
        first.m_fRadiusY = 8;
    }
    return true;
}

// Edits, deletions and replies set the file's modified bit, so the next save writes them.
void CPostilTool::EditSelected()
{
    if (EditOpinion(m_working)) {
        StoreWorking();
        Lists().MarkModified(m_working.m_nFileId);
    }
    ClearSelection();
}

void CPostilTool::DeleteSelected()
{
    if (sys::prompts().messageBox(QStringLiteral("是否确定要删除选中的圈阅意见？"), QString(), sys::MB_OKCANCEL) ==
        sys::IDOK) {
        // RemoveOpinion finds the opinion by the keys in m_working, and its file id is needed
        // right after, so m_working is reset only at the end. The selection must go as well,
        // because later serials move down by one.
        Lists().RemoveOpinion(m_working);
        Lists().MarkModified(m_working.m_nFileId);
    }
    m_working = CPostilOpinion();
    ClearSelection();
}

void CPostilTool::StartLeaderPoint()
{
    m_nActive = 1;
    m_nMode = ModeEdit;
    m_nStep = 3;
    m_rubberFrom = m_rubberTo = Client(BoxOf(m_working).Centre());
    m_bRubberShown = true;
}

void CPostilTool::DeleteLeaderPoint()
{
    if (m_nSelPart <= 0 || size_t(m_nSelPart) > m_working.m_points.size())
        return;
    if (m_working.m_points.size() == 1) {
        sys::prompts().messageBox(QStringLiteral("这是最后一个引出点，不允许删除!"), QString(), sys::MB_OK);
    } else if (sys::prompts().messageBox(QStringLiteral("是否确定要删除选中的引出点？"), QString(), sys::MB_OKCANCEL) ==
               sys::IDOK) {
        // Part numbers are one above the vector index. The selection is dropped afterwards because
        // the same part number would now name the next point or none.
        m_working.m_points.erase(m_working.m_points.begin() + (m_nSelPart - 1));
        StoreWorking();
        Lists().MarkModified(m_working.m_nFileId);
    }
    ClearSelection();
    if (m_pCtrl)
        m_pCtrl->SetModifiedFlag();
}

void CPostilTool::QuickReply(short state)
{
    const CPostilFileInfo* main = Lists().MainFile();
    if (!main)
        return;
    auto& replies = m_working.m_replies;
    CPostilReply reply{0, 0, main->m_strUserName, PostilTimeNow(), state, {}};
    // Asks only when the last reply has the same state and the same replier; older replies do not
    // matter. When confirmed, the new reply also takes over the text of the last one.
    if (!replies.empty() && replies.back().m_nQuickState == state && replies.back().m_strReplier == main->m_strUserName) {
        if (sys::prompts().messageBox(QStringLiteral("最后一条回复与新增的回复相同，是否确实相新增一条？"), QString(),
                                      sys::MB_OKCANCEL) != sys::IDOK)
            return;
        reply.m_strText = replies.back().m_strText;
    }
    reply.m_nIndex = short(replies.size());
    replies.push_back(reply);
    StoreWorking();
    // The file that owns the opinion is marked, not the main file whose reviewer replies.
    Lists().MarkModified(m_working.m_nFileId);
}

void CPostilTool::Reply()
{
    const CPostilFileInfo* main = Lists().MainFile();
    if (!main)
        return;
    std::vector<CPostilReply> result = m_working.m_replies;
    CReplyDialog dialog(m_pCtrl, m_working, main->m_strUserName, result);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Passing both end iterators makes this compare the lengths too, so an added or removed reply
    // counts as a change. Without a change neither the time nor the modified bit is touched.
    const bool same = std::equal(result.begin(), result.end(), m_working.m_replies.begin(), m_working.m_replies.end(),
                                 [](const CPostilReply& a, const CPostilReply& b) { return a.SameContent(b); });
    if (same)
        return;
    m_working.m_replies = result;
    m_working.m_strTime = PostilTimeNow();  // the opinion's time is that of its last change, its replies' too
    StoreWorking();
    Lists().MarkModified(m_working.m_nFileId);
}

void CPostilTool::ViewAllReplies()
{
    if (!FilesLoaded() || Lists().OpinionCount() == 0)
        return;
    std::vector<CPostilOpinion> page;
    // Compares only display mode and page instead of calling OnPage, so opinions of files hidden
    // by the filter are included.
    for (int n = 1; n <= Lists().OpinionCount(); ++n)
        if (const CPostilOpinion& o = Lists().GetOpinion(n); std::pair(o.m_nDisplayMode, o.m_nPage) == CurrentPage())
            page.push_back(o);
    if (page.empty()) {
        sys::prompts().messageBox(QStringLiteral("当前页没有圈阅意见。"), QStringLiteral("查看圈阅回复的提示"), sys::MB_OK);
        return;
    }
    CAllRepliesDialog(m_pCtrl, std::move(page)).exec();
}

// An opinion the filter hides is no longer selected: no handles, no commands on it.
void CPostilTool::FilterReviewers()
{
    CReviewerFilterDialog(m_pCtrl, Lists().m_files).exec();
    if (HasSelectedOpinion() && !Lists().IsShown(m_working)) {
        ClearSelection();
        m_nMode = ModeNone;
        m_nDrag = DragNone;
    }
}

void CPostilTool::SaveAll()
{
    if (!m_pCtrl)
        return;
    long count = 0;
    m_pCtrl->GetOPSFileCount(&count);
    for (long i = 0; i < count; ++i) {
        QString path;
        if (m_pCtrl->GetOPSFileName(i, &path))
            m_pCtrl->SaveOPSFile(path, 0);
    }
}

// ---- drawing --------------------------------------------------------------------------------------------

void CPostilTool::DrawOpinions(canvas::DeviceContext& dc, const CPageTransform& t)
{
    CPostilLists& lists = Lists();
    for (int n = 1; n <= lists.OpinionCount(); ++n) {
        const CPostilOpinion& o = lists.GetOpinion(n);
        if (!OnPage(o))
            continue;
        const CPostilFileInfo* f = FileOf(o);
        const osd::COLORREF colour = HasSelectedOpinion() && n == m_nSelSerial ? 0 : f ? f->m_crColor : 0x0000FF;
        DrawOpinion(dc, t, o, colour);
    }
    if (HasSelectedOpinion() && m_nSelPart >= 0)
        DrawHandles(dc.painter(), t);
}

void CPostilTool::DrawHandles(QPainter& painter, const CPageTransform& t)
{
    painter.save();
    // Inverts what lies below, so the squares show on light and dark ground alike and the fill
    // colour does not matter.
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    for (int h = m_bPointSelected ? 0 : 1; h <= (m_bPointSelected ? 0 : 8); ++h) {
        const QPointF p = m_selRect.Handle(h);
        const QPointF d = t.Map(p.x(), p.y());
        painter.fillRect(QRect(int(std::ceil(d.x())) - 3, int(std::ceil(d.y())) - 3, 7, 7), Qt::black);
    }
    painter.restore();
}

namespace {

// The figures of one opinion in page units, drawn by a device context or by a painter in XOR colours.
struct OpinionFigures {
    QPolygonF box;                        // closed
    std::vector<QLineF> lines;            // leader lines and the reply corner mark (client pixels)
    std::vector<QPolygonF> arrows;        // closed arrow heads
    std::vector<QRectF> ellipses, circles;
    std::vector<QPolygonF> dashedRects;
};

QPolygonF ClientPolygon(const std::function<QPointF(QPointF)>& client, const CPartRect& r)
{
    return QPolygonF({client({r.left, r.top}), client({r.right, r.top}), client({r.right, r.bottom}),
                      client({r.left, r.bottom}), client({r.left, r.top})});
}

QRectF ClientRect(const std::function<QPointF(QPointF)>& client, const CPartRect& r)
{
    return QRectF(client({r.left, r.top}), client({r.right, r.bottom})).normalized();
}

OpinionFigures Figures(const CPostilOpinion& o, const std::function<QPointF(QPointF)>& client)
{
    OpinionFigures f;
    const CPartRect box = BoxOf(o);
    f.box = ClientPolygon(client, box);
    if (!o.m_replies.empty()) {
        const QPointF tl = client({box.left, box.top}), br = client({box.right, box.bottom});
        const double w = br.x() - tl.x(), h = br.y() - tl.y();
        // Cuts the top right corner at a fifth of the sides: a box of 100 by 50 pixels at (0, 0)
        // gets a line from (80, 0) to (100, 10).
        f.lines.emplace_back(QPointF(br.x() - 0.2 * w, tl.y()), QPointF(br.x(), tl.y() + 0.2 * h));
    }
    const QPointF centre = box.Centre();
    for (const CPostilLeaderPoint& lp : o.m_points) {
        const QPointF p(lp.m_fX, lp.m_fY);
        const QPointF start = BorderPoint(box, p);
        QPointF end = p;
        switch (lp.m_nRegion) {
        // Goes on to the next point from inside the switch, so this one gets no figure and no
        // leader line either.
        case CPostilLeaderPoint::None: continue;
        case CPostilLeaderPoint::Arrow: {
            // The tip is the leader point itself; the other two corners lie 4 page units away
            // towards the box centre, so the head turns as the box moves.
            const double a = std::atan2(centre.y() - p.y(), centre.x() - p.x());
            const double turn = 15.0 / 180;
            const QPointF c1 = p + 4 * QPointF(std::cos(a + turn), std::sin(a + turn));
            const QPointF c2 = p + 4 * QPointF(std::cos(a - turn), std::sin(a - turn));
            f.arrows.push_back(QPolygonF({client(p), client(c1), client(c2), client(p)}));
            break;
        }
        case CPostilLeaderPoint::Ellipse:
            f.ellipses.push_back(ClientRect(client, RegionRect(lp)));
            end = EllipseEnd(lp, start);
            break;
        case CPostilLeaderPoint::Rectangle:
            f.dashedRects.push_back(ClientPolygon(client, RegionRect(lp)));
            // The roles are swapped here: the segment runs from the region's centre to the start
            // on the text box and is cut where it crosses the region's border.
            end = BorderPoint(RegionRect(lp), start);
            break;
        default:
            // Dots and unknown region values get a circle of radius 2 page units, and the line
            // runs to its centre.
            f.circles.push_back(ClientRect(client, {lp.m_fX - 2, lp.m_fY + 2, lp.m_fX + 2, lp.m_fY - 2}));
            break;
        }
        f.lines.emplace_back(client(start), client(end));
    }
    return f;
}

std::vector<QPointF> Points(const QPolygonF& p)
{
    return {p.begin(), p.end()};
}

}  // namespace

void CPostilTool::DrawOpinion(canvas::DeviceContext& dc, const CPageTransform& t, const CPostilOpinion& o,
                              osd::COLORREF colour)
{
    const auto client = [&t](QPointF p) {
        const QPointF d = t.Map(p.x(), p.y());
        return QPointF(std::ceil(d.x()), std::ceil(d.y()));
    };
    const OpinionFigures f = Figures(o, client);
    const canvas::Pen solid = canvas::Pen::plain(canvas::PS_SOLID, 1, colour);
    const canvas::Pen oldPen = dc.selectPen(solid);
    const canvas::Brush oldBrush = dc.selectBrush(canvas::Brush::null());
    dc.polyline(Points(f.box));
    for (const QLineF& l : f.lines)
        dc.polyline({l.p1(), l.p2()});
    for (const QPolygonF& a : f.arrows)
        dc.polygon(Points(a));
    for (const QRectF& e : f.ellipses)
        dc.ellipse(e);
    for (const QRectF& c : f.circles)
        dc.ellipse(c);
    dc.selectPen(canvas::Pen::plain(canvas::PS_DASH, 1, colour));
    for (const QPolygonF& r : f.dashedRects)
        dc.polyline(Points(r));
    dc.selectPen(oldPen);
    dc.selectBrush(oldBrush);

    // The text lines from the top-left corner down, one text height apart, by the page's text drawing, which
    // places a text by its top: line 0 hangs from the box's top. A byte advances 0.4 text heights (spacing 0.8
    // of the drawing's half height), the pitch PostilTextLines wraps by, so a line ends inside the box; a glyph
    // wider than its pitch ("W") is cut at the box's edge.
    CEntityPainter painter(dc, t, m_docs.m_baseDoc, CPellionApp::m_crCurrentBackground);
    dc.painter().save();
    // The clip is intersected with the one already set, so the text stays inside that too. The
    // extra pixel keeps the right and bottom border within the clip.
    dc.painter().setClipRect(f.box.boundingRect().adjusted(0, 0, 1, 1), Qt::IntersectClip);
    const std::vector<QByteArray> lines = PostilTextLines(o.m_strText, o.m_fRight - o.m_fLeft, o.m_fHeight);
    for (size_t i = 0; i < lines.size(); ++i) {
        osd::COsdText text;
        text.m_fX = o.m_fLeft;
        text.m_fY = o.m_fTop - float(i) * o.m_fHeight;
        text.m_nHeight100 = int(std::ceil(o.m_fHeight * 100));
        text.m_nWidth100 = 80;
        text.m_fSpacing = 0.8f;
        text.m_fSecondFactor = 0.8f;
        text.m_content = lines[i];
        text.m_strFont = o.m_strFont;
        text.m_crColor = colour;
        DrawText(painter, text, 2, false);
    }
    dc.painter().restore();
}

void CPostilTool::DrawOverlay(QPainter& painter)
{
    const osd::COLORREF background = m_docs.m_cActiveDoc == 'y' ? m_docs.m_imageDoc.m_crBackground
                                                                  : CPellionApp::m_crCurrentBackground;
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setBrush(Qt::NoBrush);
    if (m_bRubberShown) {
        painter.setPen(QPen(canvas::toQColor(Xor(background, 0x0000FF)), 1));
        painter.drawLine(m_rubberFrom, m_rubberTo);
    }
    if (m_nDrag != DragNone || (m_nMode == ModeCreate && m_nStep == 1)) {
        const CPostilFileInfo* file = FileOf(m_working);
        // A new opinion has file id -1 until its second click, so there is no file yet and
        // 0x0000FF is used.
        painter.setPen(QPen(canvas::toQColor(Xor(background, file ? file->m_crColor : 0x0000FF)), 1));
        const OpinionFigures f = Figures(m_working, [this](QPointF p) { return QPointF(Client(p)); });
        painter.drawPolyline(f.box);
        for (const QLineF& l : f.lines)
            painter.drawLine(l);
        for (const QPolygonF& a : f.arrows)
            painter.drawPolyline(a);
        for (const QRectF& e : f.ellipses)
            painter.drawEllipse(e);
        for (const QRectF& c : f.circles)
            painter.drawEllipse(c);
        for (const QPolygonF& r : f.dashedRects)
            painter.drawPolyline(r);
    }
    painter.restore();
    // Comes after restore, because the tip must be painted normally and not XORed with the page.
    if (TipShown())
        DrawTip(painter);
}

// The hovered opinion's text on a green ground below the right of its box.
void CPostilTool::DrawTip(QPainter& painter)
{
    const CPostilOpinion& o = m_hovered;
    // Wrapped with the same values as in Hover, so the lines fit the rect sized there.
    const std::vector<QByteArray> lines = PostilTextLines(o.m_strText, o.m_fRight - o.m_fLeft, o.m_fHeight);
    painter.save();
    painter.setFont(TipFont());
    painter.fillRect(m_tipRect, QColor(0, 255, 0));
    painter.setPen(Qt::black);
    // drawText places the baseline, so the ascent is added to the top of each line.
    for (size_t i = 0; i < lines.size(); ++i)
        painter.drawText(m_tipRect.left(), m_tipRect.top() + int(i) * TipLineHeight() + painter.fontMetrics().ascent(),
                         sys::fromGbk(lines[i]));
    painter.restore();
}

}  // namespace pellion
