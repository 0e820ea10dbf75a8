/*
 * Draws a button entirely from pixmaps. LoadBitmaps fills them and requests a repaint, and
 * paintEvent then asks currentPicture which one suits the button's state. SizeToContent reads the
 * up picture, so it has to come after a load.
 */
#include "symbrel/BitmapButton.h"

#include "symbrel/DialogSupport.h"

#include <QPainter>

namespace symbrel {

CBitmapButton::CBitmapButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

bool CBitmapButton::LoadBitmaps(const QString& up, const QString& down, const QString& focus,
                                const QString& disabled)
{
    auto load = [](const QString& name, QPixmap& picture) {
        if (name.isEmpty())
            return true;
        picture = LoadBitmapByName(name);
        return !picture.isNull();
    };
    // The chain stops at the first picture that fails, so those after it keep what they held
    // before, as does one with an empty name.
    const bool loaded = load(up, m_up) && load(down, m_down) && load(focus, m_focus) && load(disabled, m_disabled);
    update();
    return loaded && !m_up.isNull();
}

void CBitmapButton::SizeToContent()
{
    setFixedSize(m_up.deviceIndependentSize().toSize());
}

const QPixmap& CBitmapButton::currentPicture() const
{
    auto either = [this](const QPixmap& p) -> const QPixmap& { return p.isNull() ? m_up : p; };
    // The order sets the priority: a focused button held down shows the down picture.
    if (!isEnabled())
        return either(m_disabled);
    if (isDown())
        return either(m_down);
    if (hasFocus())
        return either(m_focus);
    return m_up;
}

QSize CBitmapButton::sizeHint() const
{
    return m_up.isNull() ? QSize(24, 24) : m_up.deviceIndependentSize().toSize();
}

void CBitmapButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), currentPicture());
}

}  // namespace symbrel
