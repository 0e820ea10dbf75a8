#pragma once
// Editing laid-out drawings: the drawing scale, output size, output form and output scale of a list of
// windows (the layout selection for the layout view's commands and the property grid's edits), and the way
// back to the size the drawing recommends. Changes that resize a window re-arrange the layout and show the
// selection's properties again.
#include "platform/framework/InforObject.h"

#include <QList>
#include <functional>

class CLayoutDrawings;
struct tagDRAWINGPROPSTRUCT;

class CLayoutEditing {
public:
    // `updatePropDisplay` shows the selection's properties (the task document's UpdatePropDisplay).
    CLayoutEditing(CLayoutDrawings& layout, std::function<void()> updatePropDisplay)
        : m_layout(layout), m_updatePropDisplay(std::move(updatePropDisplay)) {}

    // The record's groups (0x30 scale, 0x40 output form, 0x80 output scale) on the selection. During the
    // task's export run nothing changes (warning 39) and the selection's values are shown again.
    void OnPropertyChanged(const tagDRAWINGPROPSTRUCT& record);
    // Command 33122: the selection back to its recommended sizes.
    void OnFormBacktoOriginal();
    // Automation: the selection takes the form's size (OnChangeOutputForm); 1 when a window changed.
    int ChangeOutputForm(const QString& form);

    // Each returns 1 when some window changed, else 0.
    int OnChangeDrawingScale(const QList<CInforDbObjectID>& windows, double first, double second);
    int OnChangeOutputSize(const QList<CInforDbObjectID>& windows, double a, double b);
    int OnChangeOutputForm(const QList<CInforDbObjectID>& windows, const QString& form);
    int OnChangeOutputScale(const QList<CInforDbObjectID>& windows, double scale);
    int OnChangeFormBack2Original(const QList<CInforDbObjectID>& windows);

private:
    void finish(int changed);

    CLayoutDrawings& m_layout;
    std::function<void()> m_updatePropDisplay;
};
