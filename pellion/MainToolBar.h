#pragma once
// The inner frame's toolbars and the tip window each of them carries: the tip shows the text of the button
// under the mouse, follows the mouse from button to button and goes on a click or when the mouse leaves.
#include "pellion/PellionExport.h"

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QToolBar>
#include <functional>
#include <map>
#include <vector>

namespace pellion {

class CPellionCtrl;

class PELLION_EXPORT CTipWnd : public QWidget {
    Q_OBJECT
public:
    explicit CTipWnd(QWidget* owner);
    // Enters a button's tip; an invalid colour stands for the system's tip text colour.
    void AddTip(int id, const QString& text, const QColor& colour = {});
    // A message the owning toolbar saw. `underId` is the button under the mouse (-1 none); `overToolbar`
    // tells whether the mouse is over the toolbar at all.
    void OnMessage(QEvent::Type type, QPoint globalPos, bool overToolbar, int underId);
    int ShownId() const { return m_nShownId; }
    QString Text() const { return m_strText; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void HideByClick();
    void Trace(const char* step, QPoint p) const;

    struct Entry {
        QString text;
        QColor colour;
    };
    std::map<int, Entry> m_tips;
    QString m_strText;
    QColor m_colour;
    int m_nShownId = -1;
    bool m_bShown = false;
    bool m_bHiddenByClick = false;
    QRect m_rcScreen;
    QFont m_font;
};

class PELLION_EXPORT CMainToolBar : public QToolBar {
    Q_OBJECT
public:
    enum { ID_PAGE_LIST = 32963 };
    CMainToolBar(CPellionCtrl& control, int id, const QString& title, QWidget* parent);
    // Adds the buttons (0 a separator, ID_PAGE_LIST the hidden page list), enters their tips and runs `run`
    // with a button's id when it is pressed.
    void AddButtons(const std::vector<int>& ids, const std::function<void(int)>& run);
    // A mouse message of `target` (the toolbar, one of its buttons or any other of the control's windows),
    // offered before it is handled; never consumed.
    void PreTranslate(QEvent::Type type, QPoint globalPos, QObject* target);
    CTipWnd* Tip() const { return m_tip; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Messages of the toolbar and its buttons; true for those it consumes (Qt's own tool tips).
    bool Offer(QObject* target, QEvent* event);

    struct LastMessage {
        QEvent::Type type = QEvent::None;
        QPoint globalPos;
        quint64 timestamp = 0;
        bool operator==(const LastMessage&) const = default;
    };

    CPellionCtrl& m_control;
    CTipWnd* m_tip;
    LastMessage m_lastMessage;
};

}  // namespace pellion
