#pragma once
// A drawing window: one view port of a drawing file as it is laid out on sheets, selected, printed and
// exported. Sizes and positions are millimetres on the sheet; the window shows its view port's frame fitted
// into its size, turned a quarter clockwise when rotated, with the deflate margins trimmed off.
#include "platform/framework/ViewPort.h"

#include <QRect>

class QPainter;
class CDrawingDoc;
class CInforDiggerConfig;

class CDrawingWindow : public CInforObject {
    HL_DECLARE_DYNAMIC(CDrawingWindow)
public:
    CDrawingWindow() = default;
    CDrawingWindow(HlSmartPtr<CViewPort> viewPort, const QString& fileName, int unit);
    void Fields(FieldVisitor& v) override;

    HlSmartPtr<CViewPort> GetViewPort() const { return m_viewPort; }
    bool IsReferenced(const CViewPort* viewPort) const { return viewPort && m_viewPort.get() == viewPort; }
    // True when the window shows one of the document's view ports.
    bool IsReferenced(const CDrawingDoc* document) const;
    QString GetFileName() const { return m_strFileName; }
    // Where the drawing was read from when that is not the path stored with the window (a moved task).
    void SetFileName(const QString& fileName) { m_strFileName = fileName; }
    QString GetLabel() const;

    int EnablePrint() const { return m_bEnablePrint; }
    void SetEnablePrint(int enable) { m_bEnablePrint = enable ? 1 : 0; }

    // Argument 1: millimetres, 0: the window's own unit (millimetres here as well).
    QMSize GetSize(int unit) const;
    void SetSize(const QMSize& size) { m_size = size; }
    double GetShort(int unit) const;
    double GetLonger(int unit) const;
    QMPoint GetPosition() const { return m_position; }
    void SetPosition(const QMPoint& position) { m_position = position; }
    // left, top, right, bottom on the sheet (y downwards): the size at the auto-fit scale, which a shrunk
    // row of the arrangement leaves in its windows.
    QMRect GetRect() const;
    bool IsRotated() const { return m_bRotated; }
    // Turns the window against its view port's recommended orientation; the size follows.
    void SetRotated(int rotated, int keepSize);
    bool CanRotate() const { return !m_viewPort || m_viewPort->CanRotate(); }
    void SetDeflate(double left, double right, double top, double bottom);
    QMRect GetDeflate() const { return m_deflate; }

    double GetOutputScale() const { return m_dOutputScale; }
    void SetOutputScale(double scale) { m_dOutputScale = scale; }
    double GetAutoFitScale() const { return m_dAutoFitScale; }
    void SetAutoFitScale(double scale) { m_dAutoFitScale = scale; }
    QString GetOriginalFormName() const;
    // The form of the window's present size, or "WxH" when it matches no standard form.
    QString GetOutputFormName() const;

    const CInforTable* GetInforTableFromName(const QString& name) const;
    // 0 with the value of a system field (CSharedGlobals' table), nonzero for any other name. Only reads,
    // so extraction workers may call it; the context is not used yet.
    int GetSysProperty(const QString& name, QString& value, CDiggerContex* context = nullptr) const;
    // The value of a field of the configuration's title-block tables (system fields included).
    bool GetDrawingProperties(const QString& name, QString& value, const CInforDiggerConfig* config) const;

    // The key (the title block's key field, else the label) and the brief information (the title block's
    // visible values, else the label) under the configuration; DispMessage shows the brief information.
    void UpdateKey(const CInforDiggerConfig* config);
    void UpdateDeclare(const CInforDiggerConfig* config);
    QString GetKey() const { return m_strKey.isEmpty() ? GetLabel() : m_strKey; }
    QString GetDeclare() const { return m_strDeclare.isEmpty() ? GetLabel() : m_strDeclare; }

    // The window's rectangle in the layout view's logical units, set when the sheets are placed.
    QRect GetLogRectOnScreen() const { return m_logRect; }
    void SetLogRectOnScreen(const QRect& rect) { m_logRect = rect; }
    // Grips and the highlight are drawn inverting what lies below, so drawing them again removes them:
    // DrawGrip with 1 draws, with 0 erases what 1 drew; Hilight toggles.
    void DrawGrip(QPainter* dc, int show) const;
    void Hilight(QPainter* dc) const;
    // The brief information, its form and scale, at a device point; `rs` device units per millimetre.
    void DispMessage(QPainter* dc, int x, int y, double rs) const;

    // Paints the window with its top-left corner at (px, py) device units, `scale` device units per
    // millimetre of the sheet, at the window's auto-fit scale. The view context is polled for cancelling.
    void Draw(QPainter* dc, double px, double py, double scale, double precision, double lineWidthFactor,
              int colourMode, int option, CViewContex* context) const;
    // The map from the view port's drawing units to device coordinates, `scale` device units per millimetre
    // of the window's size.
    QTransform DrawingToDevice(double px, double py, double scale) const;

private:
    const CViewPort* PaintedViewPort(CViewContex* context) const;

    HlSmartPtr<CViewPort> m_viewPort;
    QString m_strFileName;
    int m_bEnablePrint = 1;
    QMSize m_size;
    QMPoint m_position;
    int m_bRotated = 0;
    QMRect m_deflate;
    double m_dOutputScale = 1;
    double m_dAutoFitScale = 1;
    QString m_strKey;
    QString m_strDeclare;
    QRect m_logRect;
};
