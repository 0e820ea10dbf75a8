#pragma once
// What the control drives but does not own the logic of: its inner frame and view, the raster document,
// the markup tool and the small dialogs. Each is a small interface, so the control's logic runs with doubles.
#include "pellion/PellionExport.h"

#include <QPointF>
#include <QRect>
#include <QString>
#include <functional>

class QMouseEvent;
class QPainter;

namespace canvas {
class DeviceContext;
}
class QWidget;

namespace pellion {

class CPellionCtrl;
struct CPageTransform;

// State of one command for its menu item or button.
struct CmdState {
    bool enabled = true;
    bool checked = false;
};

// The inner frame's view.
class PELLION_EXPORT CControlView {
public:
    virtual ~CControlView() = default;
    virtual void SetScrollBarsVisible(bool visible) = 0;
    virtual int ScrollPosition(Qt::Orientation axis) const = 0;
    virtual void SetScrollPosition(Qt::Orientation axis, int position) = 0;
    virtual void Repaint() = 0;
    // Shows the last picture again with what lies over it (the markup tool's rubber line, outline and tip).
    virtual void UpdateOverlay() = 0;
    virtual void SetRedrawFlag() = 0;
    virtual void ClearButtonDown() = 0;
    // Draws over the picture the view last showed, without drawing the document again.
    virtual void DrawOverPicture(const std::function<void(QPainter&)>& draw) = 0;
};

// The inner frame: toolbars, the docking structure tree and the view.
class PELLION_EXPORT CControlFrame {
public:
    virtual ~CControlFrame() = default;
    // Creates the frame's window as a child of the control; null when it cannot.
    virtual QWidget* CreateFrameWindow(CPellionCtrl& control) = 0;
    virtual CControlView* View() = 0;
    virtual bool HasCurrentToolbar() const = 0;
    virtual bool IsCurrentToolbarVisible() const = 0;
    virtual void ShowCurrentToolbar(bool show) = 0;
    virtual void ChooseToolbarForKind(int kind) = 0;
    // Shows or hides the docking window of the tree and lays the frame out again.
    virtual void ShowTree(bool show) = 0;
    // The docking window's close button clears this flag.
    virtual void SetTreeVisibleFlag(bool* flag) = 0;
    virtual void RebuildTree() = 0;
    virtual void SelectCurrentPageNode() = 0;
    // The toolbar tip window's look at mouse messages before the control handles them.
    virtual void PreTranslateMouse(QMouseEvent* event) = 0;
};

// The raster image document's side that the control's operations use.
class PELLION_EXPORT CRasterDocument {
public:
    virtual ~CRasterDocument() = default;
    virtual bool Open(const QString& path) = 0;
    virtual bool IsOpen() const = 0;
    virtual QString Path() const = 0;
    virtual int PageCount() const = 0;
    virtual int CurrentPage() const = 0;
    virtual bool ShowPage(int page) = 0;
    virtual int ImageWidth() const = 0;
    virtual int ImageHeight() const = 0;
    virtual int BitDepth() const = 0;
    virtual QString FormatName() const = 0;
    virtual float& Scale() = 0;
    virtual QPointF& Origin() = 0;
    virtual void SetImageRect(const QRect& rect) = 0;
};

// The facts shown by the image-properties dialog.
struct CImageProperties {
    QString path, format, width, height, depth, size;
};

// The control's modal dialogs; each answers true on OK.
class PELLION_EXPORT CControlDialogs {
public:
    virtual ~CControlDialogs() = default;
    virtual void About(QWidget* parent) = 0;
    // Page mode 0 cover, 1 process cards, 2 operation cards; number in and out.
    virtual bool GoToPage(QWidget* parent, const QString& rangeText, int maximum, int pageMode, int& number) = 0;
    virtual void DefaultFirstPage(QWidget* parent) = 0;
    virtual bool BackgroundColour(QWidget* parent, short& type, QString& colourText) = 0;
    virtual void ImageProperties(QWidget* parent, const CImageProperties& properties) = 0;
};

}  // namespace pellion
