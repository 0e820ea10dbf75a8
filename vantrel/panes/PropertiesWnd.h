#pragma once
// The drawing properties pane: a docking pane holding the grid of the seven drawing properties (file name,
// original form, frame width and height, drawing scale, output form, output scale). The grid's display of
// selected drawings joins with the drawing list; this pane builds the properties and their option lists.
#include <QDockWidget>
#include <QStringList>
#include <QTableWidget>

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

private:
    QComboBox* Combo(int property) const;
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
