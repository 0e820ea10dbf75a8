#pragma once
// The sheet packing object: places a list of drawing windows on a strip of paper. The layout cuts the strip
// into rows and sheets afterwards; the packing only sets each window's position (and may turn a window a
// quarter round where that saves paper).
#include "platform/framework/InforObject.h"
#include "platform/framework/QMGeometry.h"

#include <QList>

class CArrangeHelper {
public:
    // strip: width across the paper and its length (mm; the length does not limit the packing, the layout
    // cuts the strip into sheets); gaps between windows (mm); lengthLimit: in order mode a window longer
    // than this stands in a row of its own (the layout cuts sheets of at most that length from roll paper).
    void InitSetting(const QMSize& strip, double horzGap, double vertGap, double lengthLimit);
    // Sets the position of every printable window of the list on the strip (origin at its top-left corner,
    // y along the strip) in arrange mode 0 saving paper, 1 easy cutting or 2 list order. Every printable
    // window starts again at auto-fit scale 1 (the sheets set it again when they shrink a row); a window
    // that may rotate is turned where that fits the strip or saves paper. Windows disabled for printing keep
    // their position and take no room. An id of another class throws HlErrorNotThatKindOfClass.
    void Arrange(const QList<CInforDbObjectID>& windows, int mode, int autoShrink);

private:
    double m_stripWidth = 0;
    double m_horzGap = 0;
    double m_vertGap = 0;
    double m_lengthLimit = 0;
};
