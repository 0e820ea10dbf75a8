/*
 * Shows one of several information tables as a list, with a combo to choose among them.
 * InitInforTableView prepares the names and columns for a source, and UpdateInforTableView then
 * supplies the records. Both copy the tables into m_tables, so a later choice in the combo can
 * rebuild columns and rows without asking the caller. m_nSelected is the index shared by the combo
 * and m_tables, and a column count of zero marks a list whose columns still have to be built.
 */
#include "vantrel/panes/InforTableViewBar.h"

#include "platform/framework/ResourceString.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

CInforTableViewBar::CInforTableViewBar(QWidget* parent)
    : QDockWidget(CResourceString(123, "信息浏览"), parent)
{
    setObjectName(QStringLiteral("185"));
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_combo = new QComboBox(body);
    m_combo->setObjectName(QStringLiteral("1"));
    m_list = new QTreeWidget(body);
    m_list->setObjectName(QStringLiteral("2"));
    m_list->setRootIsDecorated(false);
    m_list->setColumnCount(0);
    // splitColumns hands out the full width itself, so the header must not stretch the last
    // column.
    m_list->header()->setStretchLastSection(false);
    // The default font at the size, weight and slant of the menu font, on both controls.
    QFont font = QApplication::font();
    const QFont menu = QApplication::font("QMenu");
    // The point size is -1 for a font set in pixels; the application font then keeps its own size.
    if (menu.pointSizeF() > 0)
        font.setPointSizeF(menu.pointSizeF());
    font.setWeight(menu.weight());
    font.setItalic(menu.italic());
    m_combo->setFont(font);
    m_list->setFont(font);
    layout->addWidget(m_combo);
    layout->addWidget(m_list, 1);
    setWidget(body);
    setFocusProxy(m_list);
    m_list->viewport()->installEventFilter(this);
    // The activated signal comes from a user's choice and not from setCurrentIndex, so selecting a
    // table in code does not fill the list a second time.
    connect(m_combo, &QComboBox::activated, this, [this](int index) { onTableSelChange(index); });
}

// Needs at least one table, since std::clamp requires its upper bound not to be below the lower
// one. With three tables, -1 becomes 0 and 5 becomes 2.
int CInforTableViewBar::clamped(int selection) const
{
    return std::clamp(selection, 0, int(m_tables.size()) - 1);
}

void CInforTableViewBar::clearList()
{
    // Clearing the tree removes the rows but keeps the header, so the columns are dropped
    // separately.
    m_list->clear();
    m_list->setColumnCount(0);
}

void CInforTableViewBar::fillCombo()
{
    m_combo->clear();
    for (const CInforTable& table : m_tables)
        m_combo->addItem(table.m_strName);
}

bool CInforTableViewBar::buildColumns(const CInforTable& table)
{
    const int n = int(table.m_fields.size());
    if (n == 0)
        return false;
    QStringList titles;
    for (const CInforField& field : table.m_fields)
        titles.append(field.m_strDisplayName.isEmpty() ? field.m_strName : field.m_strDisplayName);
    m_list->setColumnCount(n);
    m_list->setHeaderLabels(titles);
    for (int c = 0; c < n; ++c)
        m_list->headerItem()->setTextAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
    splitColumns();
    return true;
}

void CInforTableViewBar::splitColumns()
{
    // The list's width split evenly, the first columns taking the remainder a pixel each.
    const int n = m_list->columnCount();
    const int width = m_list->viewport()->width();
    // A width of 100 over three columns gives 34, 33 and 33. Without columns the loop does not
    // run, so there is no division by zero.
    for (int c = 0; c < n; ++c)
        m_list->setColumnWidth(c, width / n + (c < width % n ? 1 : 0));
}

bool CInforTableViewBar::eventFilter(QObject* watched, QEvent* event)
{
    // A pane shown or resized later (it starts tabbed behind another) splits its new width again.
    if (watched == m_list->viewport() && event->type() == QEvent::Resize)
        splitColumns();
    return QDockWidget::eventFilter(watched, event);
}

void CInforTableViewBar::fillRows(const CInforTable& table)
{
    // A record shorter than the table's fields shows empty cells for the missing values.
    for (const CInforTableRecord& record : table.m_records) {
        auto* row = new QTreeWidgetItem(m_list);
        // QList::value returns an empty string past the end of the record, which keeps short
        // records from being read out of range.
        for (int c = 0; c < table.m_fields.size(); ++c)
            row->setText(c, record.m_values.value(c));
    }
}

void CInforTableViewBar::InitInforTableView(const QList<CInforTable>& tables, const void* owner, int mode,
                                            int selection)
{
    const bool sameSource = owner == m_owner && mode == m_nMode;
    // Repeated calls for what is already shown stop here, before any table is copied.
    if (sameSource && (selection == -1 || selection == m_nSelected))
        return;
    if (tables.isEmpty()) {
        m_combo->clear();
        clearList();
        m_owner = nullptr;
        m_nMode = -1;
        return;
    }
    m_tables = tables;
    const int previous = m_nSelected;
    // On the first call m_nSelected is still -1, and keeping it clamps to table 0.
    m_nSelected = clamped(selection == -1 ? m_nSelected : selection);
    if (!sameSource)
        fillCombo();
    // A different request may clamp to the table already shown: with three tables and index 2
    // selected, asking for 9 gives 2 again, and the columns stand.
    if (sameSource && m_nSelected == previous)
        return;
    m_combo->setCurrentIndex(m_nSelected);
    clearList();
    if (!buildColumns(m_tables[m_nSelected]))
        return;  // the source is not remembered: the next call builds again
    m_owner = owner;
    m_nMode = mode;
}

// Replaces the rows but keeps the columns when the same index stays selected. The selection counts
// the tables left after null entries are dropped: with A, null, B, index 1 is B.
void CInforTableViewBar::UpdateInforTableView(const void*, const QList<const CInforTable*>& tables, int selection)
{
    m_list->clear();
    m_tables.clear();
    for (const CInforTable* table : tables)
        if (table)
            m_tables.append(*table);
    if (m_tables.isEmpty()) {
        // Back at -1, the selection differs from whatever comes next, so the next tables get their
        // columns built anew.
        m_nSelected = -1;
        return;
    }
    const int previous = m_nSelected;
    m_nSelected = clamped(selection == -1 ? m_nSelected : selection);
    // Names already put in by InitInforTableView are kept; this covers an update that comes with
    // an empty combo.
    if (m_combo->count() == 0)
        fillCombo();
    m_combo->setCurrentIndex(m_nSelected);
    const CInforTable& table = m_tables[m_nSelected];
    if (m_list->columnCount() == 0 || m_nSelected != previous) {
        clearList();
        if (!buildColumns(table))
            return;
    }
    fillRows(table);
}

void CInforTableViewBar::onTableSelChange(int index)
{
    // Choosing the shown table again would rebuild the same list, and without tables clamped has
    // no valid range.
    if (index == m_nSelected || m_tables.isEmpty())
        return;
    clearList();
    m_nSelected = clamped(index);
    if (!buildColumns(m_tables[m_nSelected]))
        return;
    fillRows(m_tables[m_nSelected]);
}
