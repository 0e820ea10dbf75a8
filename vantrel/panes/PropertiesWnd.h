#pragma once
// The drawing properties pane: a docking pane holding the grid of the seven drawing properties (file name,
// original form, frame width and height, drawing scale, output form, output scale). The grid's display of
// selected drawings joins with the drawing list; this pane builds the properties and their option lists.
#include <QDockWidget>
#include <QStringList>
#include <QTableWidget>
#include <functional>

struct tagDRAWINGPROPSTRUCT;
class CPredefineDrawingFormList;
class CProportionList;
class QComboBox;
class QLabel;

// The options of the scale property: scale texts with "=" for units system 0, with ":" for any other.
QStringList ScaleOptions(const CProportionList& list, int unitsSystem);
// The options of the output form property: forms whose unit marker is 0 for units system 0, 1 for any other.
QStringList OutputFormOptions(const CPredefineDrawingFormList& list, int unitsSystem);

class CDrawingPropGridCtrl : public QTableWidget {
public:
    enum Property { kFileName, kOriginalForm, kFrameWidth, kFrameHeight, kScale, kOutputForm, kOutputScale,
                    kPropertyCount };

    explicit CDrawingPropGridCtrl(QWidget* parent = nullptr);

    QString Name(int property) const;
    QString Description(int property) const;
    QString Value(int property) const;
    void SetValue(int property, const QString& value);
    bool IsPropertyEnabled(int property) const;
    void EnableProperty(int property, bool enable);
    QStringList Options(int property) const;
    void SetOptions(int property, const QStringList& options);

    // Shows the selection's record: a property whose mask bit is clear shows "*多种*"; properties 4 to 6
    // are enabled while a record is shown. None blanks every value.
    void SetDrawingProperties(const tagDRAWINGPROPSTRUCT* properties);
    // Whether a record is shown (a selection), not blanks.
    bool ShowsDrawing() const { return m_bShowsDrawing; }
    // An edit of the scale, the output form or the output scale goes to the handler as a record of that
    // group (0x30, 0x40, 0x80); a scale that is no ratio is said ("比例格式输入错误") and sent nowhere.
    void SetPropertyChanged(std::function<void(const tagDRAWINGPROPSTRUCT&)> handler) { m_changed = std::move(handler); }
    void OnPropertyChanged(int property);

private:
    QComboBox* Combo(int property) const;

    std::function<void(const tagDRAWINGPROPSTRUCT&)> m_changed;
    bool m_bFilling = false;
    bool m_bShowsDrawing = false;
    QString m_lastSent[kPropertyCount];  // an edit reported twice (list choice and end of typing) goes once
};

class CPropertiesWnd : public QDockWidget {
public:
    explicit CPropertiesWnd(QWidget* parent = nullptr);

    CDrawingPropGridCtrl* Grid() const { return m_grid; }
    void FillScaleOptions(int unitsSystem);
    void FillOutputFormOptions(int unitsSystem);
    void UpdateGridFont();

private:
    void BuildPropertyList();

    CDrawingPropGridCtrl* m_grid;
    QLabel* m_description;
};
