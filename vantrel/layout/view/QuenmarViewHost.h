#pragma once
// What the layout view needs of the main frame. The main frame implements it; a view without a host
// draws and scrolls at once and tells nobody.
class CLayoutSelectionEcho;
class QWidget;

class CQuenmarViewHost {
public:
    virtual ~CQuenmarViewHost() = default;
    // The exclusive-command gate without a message: true once both engines are idle, waiting at most
    // `milliseconds` (0 tests once).
    virtual bool TryEnterIdle(int milliseconds) = 0;
    // A view became active or inactive (the task views' activation message).
    virtual void OnViewActivate(bool activate, QWidget* view) = 0;
    // The page and PDF output settings (33081).
    virtual void OnSetPrintPdfOutput() = 0;
    // The drawing list and panes the layout's selection is echoed to; null for none.
    virtual CLayoutSelectionEcho* SelectionEcho() = 0;
};
