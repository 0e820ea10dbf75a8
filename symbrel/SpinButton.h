#pragma once
// The up-down control beside a number box: ▲ counts up, ▼ counts down, within its range; every change of
// its position is told by valueChanged.
#include "symbrel/SymbrelExport.h"

#include <QWidget>

class QToolButton;

namespace symbrel {

class SYMBREL_EXPORT CSpinButton : public QWidget {
    Q_OBJECT
public:
    CSpinButton(int low, int high, QWidget* parent = nullptr);

    int value() const { return m_value; }
    // Clamped to the range; a change is told.
    void setValue(int value);
    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

signals:
    void valueChanged(int value);

private:
    QToolButton* m_up;
    QToolButton* m_down;
    int m_low;
    int m_high;
    int m_value;
};

}  // namespace symbrel
