/*
 * Shows one node's properties in a two-column tree whose items are found by an integer datum
 * stored on column 0. The general group is built once in the constructor; the title group is
 * deleted and rebuilt when another task brings its own field prototype. The Init functions prepare
 * the scale options and title items for a task, then the Set functions write a node's values into
 * the second column by position. The scale is the exception among the values: it lives in an
 * editable combo laid over its cell, so reading, writing and blanking treat it apart.
 */
#include "vantrel/panes/InforProperViewBar.h"

#include "platform/framework/ResourceString.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kDatumRole = Qt::UserRole;

// The order of the table below matters as much as the data: SetGeneralProperties pairs record
// values with rows by position, so the fifth value goes to the scale.
struct GeneralItem {
    int datum, nameId;
    const char* name;
    int descriptionId;
    const char* description;
};

// The drawing properties pane's names and descriptions.
constexpr GeneralItem kGeneral[] = {
    {11, 146, "文件全名", 147, "图纸文件的全路径名"},
    {12, 148, "原始幅面", 149, "图纸的原始图幅大小"},
    {13, 151, "图框宽度", 153, "图框的宽度"},
    {14, 155, "图框高度", 182, "图框的高度"},
    {15, 183, "绘图比例", 184, "图纸的原始绘图比例"},
};

// The parent item owns the new one. Its value cell starts empty and is filled later by the Set
// functions.
QTreeWidgetItem* NewItem(QTreeWidgetItem* parent, const QString& name, int datum)
{
    auto* item = new QTreeWidgetItem(parent, {name, QString()});
    item->setData(0, kDatumRole, datum);
    return item;
}

}  // namespace

CInforProperViewBar::CInforProperViewBar(QWidget* parent) : QDockWidget(CResourceString(178, "节点属性"), parent)
{
    setObjectName(QStringLiteral("179"));
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    m_grid = new QTreeWidget(body);
    m_grid->setObjectName(QStringLiteral("2"));
    m_grid->setColumnCount(2);
    m_grid->setHeaderLabels({QStringLiteral("Property"), QStringLiteral("Value")});
    m_grid->setAlternatingRowColors(true);
    m_description = new QLabel(body);
    m_description->setWordWrap(true);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_description);
    setWidget(body);
    setFocusProxy(m_grid);

    auto* general = new QTreeWidgetItem(m_grid, {CResourceString(180, "基本属性").Text()});
    general->setData(0, kDatumRole, int(kGeneralGroup));
    for (const GeneralItem& each : kGeneral) {
        QTreeWidgetItem* item = NewItem(general, CResourceString(each.nameId, each.name), each.datum);
        item->setToolTip(0, CResourceString(each.descriptionId, each.description));
        // The scale stays enabled so that its combo can be used; the other general values are for
        // reading.
        if (each.datum != kScaleItem)
            item->setDisabled(true);
    }
    // setItemWidget needs an item that is already in the tree, so the combo comes after the loop
    // that creates the rows.
    auto* scale = new QComboBox(m_grid);
    scale->setEditable(true);
    m_grid->setItemWidget(Item(kScaleItem), 1, scale);
    m_grid->expandAll();
    // The description is the item's tooltip. Title items are given none, so picking one empties
    // the label, as does losing the current item.
    connect(m_grid, &QTreeWidget::currentItemChanged, m_description, [this](QTreeWidgetItem* item) {
        m_description->setText(item ? item->toolTip(0) : QString());
    });
}

// Walks the whole tree and returns the first match, or null, as for kTitleGroup before a prototype
// was given. The data do not collide: general items use 11 to 15, the groups 10 and 20, and title
// items count up from 21.
QTreeWidgetItem* CInforProperViewBar::Item(int datum) const
{
    for (QTreeWidgetItemIterator it(m_grid); *it; ++it)
        if ((*it)->data(0, kDatumRole).toInt() == datum)
            return *it;
    return nullptr;
}

QStringList CInforProperViewBar::ScaleOptions() const
{
    QStringList options;
    if (auto* combo = qobject_cast<QComboBox*>(m_grid->itemWidget(Item(kScaleItem), 1)))
        for (int i = 0; i < combo->count(); ++i)
            options.append(combo->itemText(i));
    return options;
}

void CInforProperViewBar::InitScaleOptions(const void* task, const CProportionList* list, int notation)
{
    // The combo keeps its entries here; forgetting the task just makes the next call with a list
    // fill it again.
    if (!list) {
        m_scaleTask = nullptr;
        return;
    }
    if (task == m_scaleTask)
        return;
    m_scaleTask = task;
    auto* combo = qobject_cast<QComboBox*>(m_grid->itemWidget(Item(kScaleItem), 1));
    if (!combo)
        return;
    // Adding the first entry to an empty combo selects it, so the edit text shows that scale until
    // SetGeneralProperties writes the node's own.
    combo->clear();
    const QChar marker = notation ? QLatin1Char(':') : QLatin1Char('=');
    for (const CDrawingProportion& scale : list->m_proportions)
        if (scale.m_strName.contains(marker))
            combo->addItem(scale.m_strName);
}

void CInforProperViewBar::InitTitleProperties(const QList<CInforField>* prototype, const void* task)
{
    if (task == m_titleTask)
        return;
    m_titleTask = prototype ? task : nullptr;
    // Deleting a tree item takes it and its children out of the tree. With no title group yet,
    // Item returns null and the delete does nothing.
    delete Item(kTitleGroup);
    m_prototype = prototype ? *prototype : QList<CInforField>();
    if (!prototype)
        return;
    auto* group = new QTreeWidgetItem(m_grid, {CResourceString(181, "标题属性").Text()});
    group->setData(0, kDatumRole, int(kTitleGroup));
    for (int i = 0; i < prototype->size(); ++i) {
        const CInforField& field = (*prototype)[i];
        if (field.m_nOptions & CInforField::kHidden)
            continue;
        // The datum counts hidden fields too: with the second of three fields hidden, the items
        // get 21 and 23.
        NewItem(group, field.m_strDisplayName.isEmpty() ? field.m_strName : field.m_strDisplayName,
                kFirstTitleItem + i)->setDisabled(true);
    }
    group->setExpanded(true);
}

// A null group, the title group before a prototype came, is accepted and leaves everything as it
// is. The scale combo hides its cell's text, so it has to be emptied separately.
void CInforProperViewBar::blank(QTreeWidgetItem* group)
{
    for (int i = 0; group && i < group->childCount(); ++i)
        group->child(i)->setText(1, QString());
    if (auto* combo = qobject_cast<QComboBox*>(m_grid->itemWidget(Item(kScaleItem), 1)); combo && group == Item(kGeneralGroup))
        combo->setEditText(QString());
}

void CInforProperViewBar::SetGeneralProperties(const QStringList* record)
{
    QTreeWidgetItem* group = Item(kGeneralGroup);
    if (!record || record->isEmpty()) {
        blank(group);
        return;
    }
    for (int i = 0; i < group->childCount() && i < record->size(); ++i) {
        QTreeWidgetItem* item = group->child(i);
        if (auto* combo = qobject_cast<QComboBox*>(m_grid->itemWidget(item, 1)))
            combo->setEditText(record->at(i));
        else
            item->setText(1, record->at(i));
    }
}

void CInforProperViewBar::SetTitleProperties(const QStringList* record)
{
    QTreeWidgetItem* group = Item(kTitleGroup);
    if (!record || record->isEmpty()) {
        blank(group);
        return;
    }
    // Values beyond the prototype's fields have no item to go to.
    int next = 0;
    // Two counters run because record and prototype include hidden fields while the tree does not.
    // With fields A, B (hidden), C and values a, b, c, the first item gets a and the second gets
    // c.
    for (int i = 0; group && i < record->size() && i < m_prototype.size() && next < group->childCount(); ++i)
        if (!(m_prototype[i].m_nOptions & CInforField::kHidden))
            group->child(next++)->setText(1, record->at(i));
}
