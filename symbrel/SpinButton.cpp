/*
 * Stacks two arrow buttons whose clicks move a value up or down by one. Both go through setValue,
 * which holds the value in the range and signals real changes only.
 */
#include "symbrel/SpinButton.h"

#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace symbrel {

namespace {

QToolButton* arrowButton(Qt::ArrowType arrow, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setArrowType(arrow);
    // A button held down keeps sending clicked, so the value runs on.
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(16, 11);
    return b;
}

}  // namespace

CSpinButton::CSpinButton(int low, int high, QWidget* parent)
    : QWidget(parent), m_up(arrowButton(Qt::UpArrow, this)), m_down(arrowButton(Qt::DownArrow, this)), m_low(low),
      m_high(high), m_value(low)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    connect(m_up, &QToolButton::clicked, this, [this] { setValue(m_value + 1); });
    connect(m_down, &QToolButton::clicked, this, [this] { setValue(m_value - 1); });
}

void CSpinButton::setValue(int value)
{
    value = std::clamp(value, m_low, m_high);
    // At the upper limit a further step is clamped back to the same value and ends here without a
    // signal.
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged(value);
}

}  // namespace symbrel
