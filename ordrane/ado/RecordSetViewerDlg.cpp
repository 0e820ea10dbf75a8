/*
 * Shows the rows of record sets in a read-only grid, with a tree of table names beside it when the
 * tree mode is not 0. The first show event sets up the tree or grid once, from the record sets and
 * mode given by then. Selecting a table opens its record set if needed, makes it the current one
 * and refills the grid from it. Cells show shortened text but carry the full value for the message
 * box that a double click opens.
 */
#include "ordrane/ado/RecordSetViewerDlg.h"

#include "ordrane/ado/FieldValue.h"
#include "platform/system/Prompt.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Both the root's label and the mark by which OnSelChanged tells the root from a table.
const QString kRootText = QStringLiteral("记录集集合");
// The window's designed size (476 x 256 dialog units at 9 points) is its minimum; it opens 20 % larger.
constexpr int kDesignedWidth = 714;
constexpr int kDesignedHeight = 416;
// Column 0 is 500 twips wide: 15 twips a pixel at 96 dots per inch.
constexpr int kFirstColumnWidth = 500 / 15;
// Room beside a cell's text, both sides together.
constexpr int kCellPadding = 12;
// How much of a long value the grid and the message box show (the rest is only counted).
constexpr qsizetype kMostCellChars = 256;
constexpr qsizetype kMostMessageChars = 4000;

// The start of a long text with its length, never cutting a character in two.
QString boundedText(const QString& text, qsizetype most)
{
    if (text.size() <= most)
        return text;
    // With most = 256 and a 300-unit text whose 256th unit is a high surrogate, 255 units are kept
    // and the note says 300. The note comes on top of the limit, and most must be at least 1.
    const qsizetype cut = text.at(most - 1).isHighSurrogate() ? most - 1 : most;
    return text.left(cut) + QStringLiteral("……（共 %1 个字符）").arg(text.size());
}

// The tree's one image: a small table (the theme's spreadsheet icon where there is one), drawn as SVG.
QIcon recordSetImage()
{
    const QIcon drawn(QStringLiteral(":/ordrane/icons/record-set.svg"));
    return QIcon::fromTheme(QStringLiteral("x-office-spreadsheet"), drawn);
}

}  // namespace

CRecordSetViewerDlg::CRecordSetViewerDlg(QWidget* parent)
    : QDialog(parent), m_grid(new QTableWidget(this)), m_tree(new QTreeWidget(this)),
      m_close(new QPushButton(QStringLiteral("关闭"), this))
{
    setWindowTitle(QStringLiteral("记录集内容"));
    setObjectName(QStringLiteral("6005"));
    m_grid->setObjectName(QStringLiteral("6010"));
    m_tree->setObjectName(QStringLiteral("6011"));
    m_close->setObjectName(QStringLiteral("IDOK"));
    // The header row (column names) and column 0 are the grid's headers: they stay while the cells scroll.
    m_grid->verticalHeader()->setFixedWidth(kFirstColumnWidth);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setFixedWidth(260);

    auto* top = new QHBoxLayout;
    top->addWidget(m_tree);
    top->addWidget(m_grid, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(m_close, 0, Qt::AlignHCenter);
    setSizeGripEnabled(true);
    setMinimumSize(kDesignedWidth, kDesignedHeight);
    // Multiplying first keeps the integer arithmetic right: 714 * 12 / 10 gives 856 and 416 gives
    // 499, while 12 / 10 alone would be 1.
    resize(kDesignedWidth * 12 / 10, kDesignedHeight * 12 / 10);

    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item, QTreeWidgetItem*) { OnSelChanged(item); });
    // OnDblClickGrid counts the headers as row and column 0, so the first cell (0, 0) is passed as
    // (1, 1).
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) { OnDblClickGrid(row + 1, column + 1); });
}

void CRecordSetViewerDlg::showEvent(QShowEvent* event)
{
    // A dialog hidden and shown again gets another show event; without the flag the tree would be
    // filled twice.
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CRecordSetViewerDlg::OnInitDialog()
{
    m_initialised = true;
    if (m_treeMode == 0) {
        m_tree->hide();
        FillGrid();
        return;
    }
    const QIcon image = recordSetImage();
    auto* root = new QTreeWidgetItem(m_tree, {kRootText});
    root->setIcon(0, image);
    for (const COvCappRecordSet& rs : m_recordSets)
        (new QTreeWidgetItem(root, {rs.TableName()}))->setIcon(0, image);
    root->setExpanded(true);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);  // the user may resize columns
}

void CRecordSetViewerDlg::OnSelChanged(QTreeWidgetItem* item)
{
    m_current.reset();
    // The root returns before FillGrid, so the grid keeps the rows it last showed.
    if (!item || item->text(0) == kRootText)
        return;
    for (COvCappRecordSet& rs : m_recordSets) {
        if (rs.TableName() != item->text(0))
            continue;
        if (!rs.IsOpen())
            rs.Open();
        // Open's result isn't needed: after a failed open m_current stays null and FillGrid just
        // empties the grid.
        if (rs.IsOpen()) {
            m_current = rs.Recordset();
            // Copies of a record set share one rows object, so the filter cleared here and the
            // position moved by FillGrid are also those of the record set it was copied from.
            m_current->setFilter({});
        }
        break;
    }
    FillGrid();
}

void CRecordSetViewerDlg::widenColumn(int column, const QString& text)
{
    const int wanted = m_grid->fontMetrics().horizontalAdvance(text) + kCellPadding;
    // Columns only grow: text 90 pixels wide asks for 102, and a shorter one later changes
    // nothing.
    if (m_grid->columnWidth(column) < wanted)
        m_grid->setColumnWidth(column, wanted);
}

void CRecordSetViewerDlg::FillGrid()
{
    m_grid->clear();
    m_grid->setRowCount(0);
    m_grid->setColumnCount(0);
    if (!m_current || !m_current->isOpen())
        return;
    const int n = m_current->columnCount();
    m_grid->setColumnCount(n);
    for (int i = 0; i < n; ++i)
        m_grid->setHorizontalHeaderItem(i, new QTableWidgetItem(m_current->column(i).name));
    // No rows at all; the column names are already set, so an empty table still shows its
    // structure.
    if (m_current->bof() && m_current->eof())
        return;
    try {
        for (m_current->moveFirst(); !m_current->eof(); m_current->moveNext()) {
            const int row = m_grid->rowCount();
            m_grid->setRowCount(row + 1);
            // Without an item the header would show the row number.
            m_grid->setVerticalHeaderItem(row, new QTableWidgetItem);  // column 0 stays empty
            for (int i = 0; i < n; ++i) {
                const QVariant value = m_current->value(i);
                // An invalid value leaves the cell without an item, which OnDblClickGrid shows as
                // empty text.
                if (!value.isValid())
                    continue;
                const QString text = value.typeId() == QMetaType::QByteArray ? ado::valueText(value)
                                                                             : value.toString();
                auto* item = new QTableWidgetItem(boundedText(text, kMostCellChars));
                // A value of 5000 characters shows 256 in the cell and 4000 in the message box, so
                // the box needs the uncut text.
                item->setData(Qt::UserRole, text);
                m_grid->setItem(row, i, item);
                widenColumn(i, item->text());
            }
        }
    } catch (const ado::DbError& e) {
        // Rows read before the error stay in the grid.
        sys::prompts().messageBox(e.description(), windowTitle(), sys::MB_OK);
    }
}

void CRecordSetViewerDlg::OnDblClickGrid(int row, int column)
{
    if (row <= 0 || column <= 0)
        return;
    const QTableWidgetItem* item = m_grid->item(row - 1, column - 1);
    const QString text = item ? item->data(Qt::UserRole).toString() : QString();
    sys::prompts().messageBox(boundedText(text, kMostMessageChars), windowTitle(), sys::MB_OK);
}
