#pragma once
// The node property pane ("179", "节点属性"): the general properties and the title-block values of the
// drawing or product-structure node picked in the drawing list, in a grid ("2") of two groups.
#include "platform/framework/Configs.h"

#include <QDockWidget>

class CProportionList;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

class CInforProperViewBar : public QDockWidget {
public:
    enum { kGeneralGroup = 10, kScaleItem = 15, kTitleGroup = 20, kFirstTitleItem = 21 };

    explicit CInforProperViewBar(QWidget* parent = nullptr);

    // The scale options of the task's list: texts with ":" when the notation flag is set, else with "=".
    // Refilled only for another task; no list forgets the task.
    void InitScaleOptions(const void* task, const CProportionList* list, int notation);
    // The title group, rebuilt once per task: a sub-item per visible field of the prototype (none: no group).
    void InitTitleProperties(const QList<CInforField>* prototype, const void* task);
    // The general group's values in order; none or an empty record blanks it.
    void SetGeneralProperties(const QStringList* record);
    // The title values in the prototype's field order (hidden fields skipped); none or empty blanks them.
    void SetTitleProperties(const QStringList* record);

    QTreeWidget* Grid() const { return m_grid; }
    QTreeWidgetItem* Item(int datum) const;
    QStringList ScaleOptions() const;

private:
    void blank(QTreeWidgetItem* group);

    QTreeWidget* m_grid;
    QLabel* m_description;
    const void* m_scaleTask = nullptr;
    const void* m_titleTask = nullptr;
    QList<CInforField> m_prototype;
};
