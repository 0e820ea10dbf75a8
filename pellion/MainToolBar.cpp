/*
 * Builds toolbars from lists of command ids and shows their tips in a window of its own instead of
 * Qt's. Mouse events reach Offer from the buttons through the event filter and from the toolbar
 * through event; PreTranslate works out the command id under the mouse, and CTipWnd::OnMessage
 * shows or hides the tip. The id travels as the object name of each action, so that name must stay
 * numeric. Apart from Qt's tooltip event, Offer observes events without consuming them.
 */
#include "pellion/MainToolBar.h"

#include "pellion/CommandIcons.h"
#include "pellion/PellionCtrl.h"
#include "pellion/Trace.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QToolTip>

namespace pellion {

namespace {

// Button tips (the second line of each command's string).
QString TipOf(int id)
{
    // An id not listed gets an empty tip.
    switch (id) {
    case 32900: return QStringLiteral("保存所有圈阅文件");
    case 32901: return QStringLiteral("放大");
    case 32902: return QStringLiteral("放大显示");
    case 32903: return QStringLiteral("缩小显示");
    case 32904: return QStringLiteral("充满显示");
    case 32905: return QStringLiteral("拖动/放大状态");
    case 32906: return QStringLiteral("新增圈阅");
    case 32907: return QStringLiteral("封面");
    case 32908: return QStringLiteral("过程卡");
    case 32909: return QStringLiteral("工序卡或文挡内容");
    case 32910: return QStringLiteral("第一页");
    case 32911: return QStringLiteral("上 一页");
    case 32912: return QStringLiteral("下一页");
    case 32913: return QStringLiteral("最后 一页");
    case 32963: return QStringLiteral("显示指定的页");
    case 32969: return QStringLiteral("原始大小");
    default: return {};
    }
}

}  // namespace

// ---- tip window -----------------------------------------------------------------------------------------

CTipWnd::CTipWnd(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    // The tip must not take activation from the application, because OnMessage ignores mouse moves
    // while no widget has the keyboard focus.
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_font = QFont(QStringLiteral("Arial"));
    m_font.setPixelSize(14);
    resize(100, 25);
}

// Adding an id again replaces its tip. An invalid colour is allowed and becomes the palette's
// tooltip colour when the tip is shown.
void CTipWnd::AddTip(int id, const QString& text, const QColor& colour)
{
    m_tips[id] = {text, colour};
}

// m_bShown stays set when a visible tip is hidden here. The next move over a button then just
// clears it, and the move after that can show a tip.
void CTipWnd::HideByClick()
{
    if (isVisible()) {
        hide();
        m_bHiddenByClick = true;
    }
    m_nShownId = -1;
}

void CTipWnd::Trace(const char* step, QPoint p) const
{
    // The qualifier is needed: inside this class, plain Trace means the member function.
    pellion::Trace("%s TipStr=%s -%s pt.x=%d,pt.y=%d\n", step, qUtf8Printable(m_strText),
                   step[0] == '1' ? "CHANGE" : "NOCHANGE", p.x(), p.y());
}

// A small state machine driven by m_bShown and m_nShownId. Moving from button 32901 to 32902 takes
// two moves: the first hides the old tip and clears m_bShown, the second shows the new one.
void CTipWnd::OnMessage(QEvent::Type type, QPoint globalPos, bool overToolbar, int underId)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::Leave:
        HideByClick();
        return;
    case QEvent::MouseMove:
        break;
    default:
        // A release outside the tip hides it.
        if (!m_rcScreen.contains(globalPos)) {
            if (isVisible())
                hide();
            else
                m_bShown = false;
        }
        return;
    }
    // Moves count only while the application has the keyboard focus somewhere.
    if (!QApplication::focusWidget())
        return;
    // A move off the buttons, including onto a gap in the toolbar, ends the tip just as a click
    // does.
    if (!overToolbar || underId < 0) {
        HideByClick();
        return;
    }
    pellion::Trace("m_ID=%d pt.x=%d,pt.y=%d\n", underId, globalPos.x(), globalPos.y());
    const auto entry = m_tips.find(underId);
    if (!m_bShown && entry != m_tips.end()) {
        m_strText = entry->second.text;
        m_colour = entry->second.colour.isValid() ? entry->second.colour
                                                  : QToolTip::palette().color(QPalette::ToolTipText);
        const QFontMetrics metrics(m_font);
        // The tip opens 21 pixels below the pointer, with 3 pixels around the text on each side. A
        // pointer at (100, 200) and a text 60 wide give a window at (100, 221), 66 wide.
        setGeometry(globalPos.x(), globalPos.y() + 21, metrics.horizontalAdvance(m_strText) + 6,
                    metrics.height() + 6);
        show();
        raise();
        m_bShown = true;
        m_bHiddenByClick = false;
        m_nShownId = underId;
        // The area tested on mouse release, two pixel rows shorter than the window at the bottom.
        m_rcScreen = geometry().adjusted(0, 0, 0, -2);
        Trace("1-", globalPos);
    } else if (m_bShown && underId == m_nShownId) {
        Trace(m_bHiddenByClick ? "2-2" : "2-1", globalPos);
    } else if (m_bShown) {
        hide();
        m_bShown = false;
    }
}

void CTipWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QToolTip::palette().color(QPalette::ToolTipBase));
    painter.setPen(Qt::black);
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's size, so it is
    // shrunk to keep the right and bottom edges inside.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(m_colour);
    painter.setFont(m_font);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_strText);
}

// ---- toolbar --------------------------------------------------------------------------------------------

CMainToolBar::CMainToolBar(CPellionCtrl& control, int id, const QString& title, QWidget* parent)
    : QToolBar(title, parent), m_control(control), m_tip(new CTipWnd(this))
{
    setObjectName(QString::number(id));
    // Without tracking, moves arrive only while a mouse button is held and no tip would appear on
    // hovering.
    setMouseTracking(true);
    setIconSize(QSize(16, 16));  // the buttons' images are drawn for 16 pixels
}

// Adds the entries in list order; 0 stands for a separator. The callback is copied into each
// action's connection, so the caller's own function object need not outlive this call.
void CMainToolBar::AddButtons(const std::vector<int>& ids, const std::function<void(int)>& run)
{
    for (const int id : ids) {
        if (id == 0) {
            addSeparator();
        } else if (id == ID_PAGE_LIST) {
            // The page list is made and kept hidden.
            auto* list = new QComboBox(this);
            list->setObjectName(QString::number(id));
            list->addItems({"25%", "50%", QStringLiteral("测试"), QStringLiteral("工艺")});
            addWidget(list)->setVisible(false);
        } else {
            QAction* a = addAction(CommandIcon(id), TipOf(id));
            // PreTranslate reads the command id back from this name.
            a->setObjectName(QString::number(id));
            connect(a, &QAction::triggered, this, [run, id] { run(id); });
            if (QWidget* button = widgetForAction(a)) {
                button->setMouseTracking(true);
                // The buttons receive the mouse events over them, so the toolbar must watch each
                // one to learn which is under the pointer.
                button->installEventFilter(this);
            }
        }
        m_tip->AddTip(id, TipOf(id));
    }
}

void CMainToolBar::PreTranslate(QEvent::Type type, QPoint globalPos, QObject* target)
{
    // The button under the mouse is the one the message went to; messages of other windows are not over
    // the toolbar.
    const auto* button = qobject_cast<const QToolButton*>(target);
    const QAction* a = button ? button->defaultAction() : nullptr;
    // The toolbar's own background counts as over the toolbar but has no action, so its id is -1
    // and a move there hides the tip.
    const bool over = target == this || (button && button->parent() == this);
    m_tip->OnMessage(type, globalPos, over, a ? a->objectName().toInt() : -1);
}

// Returning true stops the event; false lets normal handling go on, so buttons still react to
// clicks.
bool CMainToolBar::Offer(QObject* target, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ToolTip:
        return true;  // the toolbar's own tip window shows the tips
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        // A button passes the messages it does not take on to the toolbar: offer each message once.
        const LastMessage m{event->type(), static_cast<QMouseEvent*>(event)->globalPosition().toPoint(),
                            static_cast<QMouseEvent*>(event)->timestamp()};
        // Just the toolbar's copy is dropped. Handling it again would arrive with id -1 and hide
        // the tip that the button's copy had just shown.
        if (target == this && m == m_lastMessage)
            return false;
        m_lastMessage = m;
        PreTranslate(m.type, m.globalPos, target);
        return false;
    }
    case QEvent::Enter:
        m_control.SetCursorLocation(CPellionCtrl::CursorOverToolbar);
        return false;
    default:
        return false;
    }
}

bool CMainToolBar::eventFilter(QObject* watched, QEvent* event)
{
    return Offer(watched, event) || QToolBar::eventFilter(watched, event);
}

bool CMainToolBar::event(QEvent* event)
{
    // Only leaving the whole toolbar is reported. A Leave from a single button passes through
    // Offer unused, so crossing between buttons is handled by the moves.
    if (event->type() == QEvent::Leave)
        m_tip->OnMessage(QEvent::Leave, {}, false, -1);
    return Offer(this, event) || QToolBar::event(event);
}

}  // namespace pellion
