#pragma once
// What the layout view of one task keeps apart from its widget: the layout list (the drawing windows that
// take part in layout and output, in the order they were added), the selection list and the sheets.
#include "vantrel/layout/PrintSheet.h"

#include <QList>

class CVantrelProject;

// Told when the sheets or the drawing list shown beside them must be refreshed.
class CLayoutObserver {
public:
    virtual ~CLayoutObserver() = default;
    virtual void SheetsChanged() {}       // scroll extent, window rectangles, a full repaint
    virtual void DrawingListChanged() {}  // the drawing-list pane rebuilds its tree (forced)
    virtual void SelectionChanged() {}    // the grips (and with the brief information, every window) repaint
};

class CLayoutModel {
public:
    explicit CLayoutModel(CVantrelProject& project) : m_project(project) {}
    // The laid-out windows are the layout's own copies: they leave the task's store with it.
    ~CLayoutModel();
    CLayoutModel(const CLayoutModel&) = delete;
    CLayoutModel& operator=(const CLayoutModel&) = delete;

    CVantrelProject& Project() const { return m_project; }
    void SetObserver(CLayoutObserver* observer) { m_pObserver = observer; }
    CLayoutObserver& Observer() { return m_pObserver ? *m_pObserver : m_noObserver; }

    void DeleteAllSheets() { m_sheets.clear(); }

    QList<CInforDbObjectID> m_layoutList;
    QList<CInforDbObjectID> m_selectionList;
    PrintSheetList m_sheets;  // display and print order

private:
    CVantrelProject& m_project;
    CLayoutObserver* m_pObserver = nullptr;
    CLayoutObserver m_noObserver;
};
