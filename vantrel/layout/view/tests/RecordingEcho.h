#pragma once
// Records what the layout's selection tells the drawing list and the panes, windows named by their
// position in the layout list. The panes report that they were not filled, as the frame's do today.
#include "vantrel/core/LayoutDrawings.h"

#include <QStringList>

struct RecordingEcho : CLayoutSelectionEcho {
    void CheckDrawingItem(int check, const CInforDbObjectID& window) override
    {
        calls.append(QStringLiteral("check %1 %2").arg(check).arg(layoutList->indexOf(window)));
    }
    void CheckAllItems(int check) override { calls.append(QStringLiteral("all %1").arg(check)); }
    int GetListKind() const override { return kind; }
    bool ShowDrawingPanes(const CInforDbObjectID& window) override
    {
        calls.append(QStringLiteral("panes %1").arg(layoutList->indexOf(window)));
        return false;
    }
    void BlankPropertyGroups() override { calls.append(QStringLiteral("blank")); }

    const QList<CInforDbObjectID>* layoutList = nullptr;
    int kind = 1324;
    QStringList calls;
};
