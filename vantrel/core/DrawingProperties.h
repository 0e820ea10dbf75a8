#pragma once
// The properties the property pane shows for the selected drawings: each property is valid only while
// every window of the selection agrees on it.
#include "platform/framework/InforObject.h"

#include <QList>
#include <optional>
#include <QString>

// The change record between the layout view, the task document and the property grid.
struct tagDRAWINGPROPSTRUCT {
    enum : int {
        kFileName = 0x01, kOriginalFormName = 0x02, kRecommendedWidth = 0x04, kRecommendedHeight = 0x08,
        kScaleFirst = 0x10, kScaleSecond = 0x20, kOutputFormName = 0x40, kOutputScale = 0x80,
    };
    int mask = 0;
    QString fileName;
    QString originalFormName;
    double recommendedWidth = -1, recommendedHeight = -1;
    double scaleFirst = -1, scaleSecond = -1;  // the view port's scale pair, paper units then drawing units
    QString outputFormName;
    double outputScale = -1;
};

// Compares the first window of the list with every further window of it and of `others`; a property that
// differs anywhere is left out (numbers -1, texts empty). Null for empty lists.
std::optional<tagDRAWINGPROPSTRUCT> BuildDrawingProperties(const QList<CInforDbObjectID>& windows,
                                                           const QList<CInforDbObjectID>& others);
