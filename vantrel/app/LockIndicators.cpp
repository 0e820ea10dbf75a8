/*
 * Shows the keyboard lock states as three status bar labels. An event filter on the whole
 * application calls Refresh on key and activation events; Refresh reads the states through the
 * exchangeable reader and sets each label's text or blanks it.
 */
#include "vantrel/app/LockIndicators.h"

#include "platform/framework/ResourceString.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QStatusBar>

namespace {

struct Indicator {
    int id;
    const char* text;
    // A pointer to the CLockStates member, so that Refresh picks each row's flag without a switch.
    bool CLockStates::*state;
};

constexpr Indicator kIndicators[] = {
    {59137, "CAP", &CLockStates::caps},
    {59138, "NUM", &CLockStates::num},
    {59139, "SCRL", &CLockStates::scroll},
};

}  // namespace

CLockIndicatorPanes::CLockIndicatorPanes(QStatusBar& bar, std::unique_ptr<CLockIndicatorReader> reader)
    : QObject(&bar), m_reader(std::move(reader))
{
    for (int i = 0; i < 3; ++i) {
        auto* pane = m_panes[i] = new QLabel(&bar);
        pane->setObjectName(QString::number(kIndicators[i].id));
        pane->setAlignment(Qt::AlignCenter);
        // As wide as its text even while blank, so the bar does not move when a lock changes.
        const QString text = CResourceString(kIndicators[i].id, kIndicators[i].text);
        // Example: a text 30 pixels wide with an average character of 7 pixels gets at least 44.
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(text) + pane->fontMetrics().averageCharWidth() * 2);
        bar.addPermanentWidget(pane);
    }
    qApp->installEventFilter(this);
    Refresh();
}

void CLockIndicatorPanes::SetReader(std::unique_ptr<CLockIndicatorReader> reader)
{
    m_reader = std::move(reader);
    Refresh();
}

void CLockIndicatorPanes::Refresh()
{
    const CLockStates states = m_reader->Read();
    for (int i = 0; i < 3; ++i)
        m_panes[i]->setText(states.*kIndicators[i].state ? CResourceString(kIndicators[i].id, kIndicators[i].text) : QString());
}

bool CLockIndicatorPanes::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ApplicationActivate:
    case QEvent::WindowActivate:
        Refresh();
        break;
    default:
        break;
    }
    // The base filter returns false, so the event still reaches its receiver.
    return QObject::eventFilter(watched, event);
}
