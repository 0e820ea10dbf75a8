#pragma once
// A push button that shows pictures instead of a caption: the up picture, the down picture while pressed,
// the focus picture while it has the focus and the disabled picture while disabled (each falls back to
// the up picture when the button has none).
#include "symbrel/SymbrelExport.h"

#include <QAbstractButton>
#include <QPixmap>

namespace symbrel {

class SYMBREL_EXPORT CBitmapButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CBitmapButton(QWidget* parent = nullptr);

    // False when the up picture is missing, or a picture named is missing; empty names are left out.
    bool LoadBitmaps(const QString& up, const QString& down = {}, const QString& focus = {},
                     const QString& disabled = {});
    // The button takes the up picture's size.
    void SizeToContent();
    // The picture shown now.
    const QPixmap& currentPicture() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_up, m_down, m_focus, m_disabled;
};

}  // namespace symbrel
