#pragma once
// Arrangement of a task's layout list into sheets: trims, sorting, the paper of every window, the packing
// on a strip per paper, the strip cut into rows and the rows into sheets, each sheet fitted and aligned.
// A PDF task gets one sheet per printable window instead.
#include "vantrel/layout/LayoutModel.h"

class CReport;
class CPrintSettingConfig;

class CSheetArrangement {
public:
    explicit CSheetArrangement(CLayoutModel& layout) : m_layout(layout) {}

    // Re-arranges the whole layout; 1 when every window found a paper, else 0 with warnings 27 in the
    // report (when one is given).
    int ReArrange(CReport* report);
    // Builds the sheets of one paper's windows (index into the candidate papers; -1 or out of range: the
    // print settings' paper) and appends them, portrait sheets first; clearFirst deletes all sheets first.
    void RePage(int paperIndex, const QList<CInforDbObjectID>& windows, int clearFirst);
    // Replaces all sheets by one sheet per printable window, in layout order.
    void RePageForPDF();

    // Narrow strips are widened by 15 mm (rows a little too wide are then shrunk rather than split): widths
    // in (270, 305), (190, 212) and up to 190.
    static double AdjustStripWidth(double width);

    // Stable, by the windows' position y.
    static void SortDrawingWindows(const QList<CInforDbObjectID>* windows, QList<CInforDbObjectID>* sorted);
    // Order 0 appends the windows unchanged; 1 ascending, 2 descending by file name (the name between the
    // last separator and the last "."), stable, in the Chinese collation.
    static void SortDrawingWindowsByFileName(const QList<CInforDbObjectID>* windows, int order,
                                             QList<CInforDbObjectID>* sorted);

    // The arrange-mode (0-2), sort-order (0-2) and alignment (0-4) commands: the task's print settings take
    // the value, the layout is arranged again, and the user's defaults take the value for new tasks.
    void SetArrangeMode(int mode);
    void SetSortOrder(int order);
    void SetAlignment(int alignment);

private:
    void applyLayoutSetting(int CPrintSettingConfig::*member, int value, bool rebuildTree);

    CLayoutModel& m_layout;
};
