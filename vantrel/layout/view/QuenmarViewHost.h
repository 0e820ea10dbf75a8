#pragma once
// What the layout view needs of the main frame. The main frame implements it; a view without a host
// draws and scrolls at once and tells nobody.
class CLayoutSelectionEcho;
class QWidget;

class CQuenmarViewHost {
public:
    virtual ~CQuenmarViewHost() = default;
    // True while no other thread draws the task's drawings (the browser engine is idle); answers at once.
    // The extraction engine's workers touch only files not yet handed over, so its batches never stop the
    // view.
    virtual bool MayDrawSheets() = 0;
    // A view became active or inactive (the task views' activation message).
    virtual void OnViewActivate(bool activate, QWidget* view) = 0;
    // The page and PDF output settings (33081).
    virtual void OnSetPrintPdfOutput() = 0;
    // The drawing list and panes the layout's selection is echoed to; null for none.
    virtual CLayoutSelectionEcho* SelectionEcho() = 0;
};
