/*
 * Edits one information table's layout and field rows and writes the result back into the same
 * configuration object. OnInitDialog sizes the list and has FillFromConfig turn the configuration
 * into checked boxes, texts and rows; OnOK goes the other way. In between, m_fields and
 * m_fieldOptions hold the numbers and flags behind the rows, with one row index shared by both
 * lists and the table. The position texts depend on m_bAttributeLayout, so edits must be taken
 * into m_fields before that flag changes. Field names are edited through a combo box laid over the
 * cell, closed on focus loss or Enter.
 */
#include "vantrel/settings/TableSetDlg.h"

#include "platform/framework/ResourceString.h"
#include "platform/framework/SharedGlobals.h"
#include "vantrel/settings/DialogKit.h"
#include "vantrel/settings/LengthField.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Stored dock code for the radio button at the same index of m_dock. The codes skip 2, so index
// and code differ from the third button on: button 2 stores 3 and button 3 stores 4.
constexpr int kDockCodes[] = {0, 1, 3, 4};
// Same order as the option columns from kKey on and as the flags in Options, so option index 2
// means kHidden in all three places.
constexpr int kOptionBits[] = {CInforField::kKey, CInforField::kIndex, CInforField::kHidden, CInforField::kSignature};

// Pictures 376 (a ticked box) and 377 (an empty box) of the option cells.
QPixmap OptionPicture(bool on)
{
    // The box is centred in a 42 x 20 picture, the icon size OnInitDialog gives the list, so the
    // cells show it unscaled.
    QPixmap picture(42, 20);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(Qt::darkGray);
    painter.setBrush(Qt::white);
    painter.drawRect(15, 3, 12, 12);
    if (on) {
        painter.setPen(QPen(Qt::black, 2));
        painter.drawPolyline(QPolygon({QPoint(17, 9), QPoint(20, 12), QPoint(25, 5)}));
    }
    return picture;
}

// One decimal is for display: 12.34 becomes "12.3". TakePositions relies on the same rounding when
// it compares a cell with its field.
QString Decimal(double value) { return QString::number(value, 'f', 1); }

QString Pair(double a, double b) { return TrimZeros(Decimal(a)) + QStringLiteral(", ") + TrimZeros(Decimal(b)); }

// The texts of a field's place: "x, y" and "w, h" in the attribute layout, else the left and right boundary.
std::pair<QString, QString> PositionTexts(const CInforField& f, bool attribute)
{
    // The attribute layout shows a corner and an extent computed from the four stored edges. With
    // left 10, right 35, bottom 5 and top 12, the corner is 10 and 5 and the extent 25 and 7.
    if (attribute)
        return {Pair(f.m_dLeft, f.m_dBottom), Pair(f.m_dRight - f.m_dLeft, f.m_dTop - f.m_dBottom)};
    return {Decimal(f.m_dLeft), Decimal(f.m_dRight)};
}

// "x, y": the numbers before and after the first ","; without "," the whole text is the second.
std::pair<double, double> ReadPair(const QString& text)
{
    // For "20, 5" the result is 20 and 5. A lone "20" gives 0 and 20, so in the size column it is
    // read as width 0 and height 20.
    const qsizetype comma = text.indexOf(u',');
    if (comma < 0)
        return {0, LeadingNumber(text)};
    return {LeadingNumber(text.left(comma)), LeadingNumber(text.mid(comma + 1))};
}

// A sum of two single-precision numbers, kept to six decimals.
double Sum(double a, double b) { return QString::asprintf("%f", double(float(a) + float(b))).toDouble(); }

QString DisplayNameOf(const QString& name)
{
    // Looks the name up among the shared system fields and returns the label from the resources. A
    // name that is not listed comes back unchanged, so the caller has a text to show in either
    // case.
    for (int i = 0; i < CSharedGlobals::GetSysFieldsCount(); ++i) {
        const tagSysField* field = CSharedGlobals::GetSysFieldAt(i);
        if (field->name == name)
            return CResourceString(field->labelId, field->label);
    }
    return name;
}

QLineEdit* NumberEdit(int id)
{
    // No validator is set on the box; whatever is typed stays as text until OnOK reads the number
    // from it.
    auto* edit = dlgkit::Named(new QLineEdit, id);
    edit->setMaximumWidth(dlgkit::DluX(40));
    return edit;
}

}  // namespace

// The list is created before the delegated constructor runs and receives this page while its base
// classes are not yet built. The list's constructor may keep that pointer but must not call
// through it.
CTableSetDlg::CTableSetDlg(QWidget* parent) : CTableSetDlg(new CEditListCtrl(this), parent) {}

CTableSetDlg::CTableSetDlg(CEditListCtrl* list, QWidget* parent) : QDialog(parent), m_list(list)
{
    setObjectName(QString::number(IDD));
    // The list was made with this page as its owner, before the page was its parent.
    BuildControls();
}

// Differs from the base page in the list class alone; the protected constructor takes the
// ready-made list, so controls and behaviour are shared.
CCurTableSetDlg::CCurTableSetDlg(QWidget* parent) : CTableSetDlg(new CCurEditListCtrl(this), parent) {}

// ---- controls ----------------------------------------------------------------------------------------------

void CTableSetDlg::BuildControls()
{
    // The layout box has to be built before the connections below, because BuildLayoutControls
    // creates m_attribute and m_segmented. Adding the widgets to the layout makes them children of
    // the page, which then deletes them.
    dlgkit::Named(m_list, IDC_FIELDS);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BuildLayoutControls());
    layout->addWidget(m_list, 1);
    m_comboField = dlgkit::Named(new QComboBox(this), IDC_FIELD_COMBO);
    // Must come before lineEdit() is used below: a combo box that is not editable has no line edit
    // and returns null.
    m_comboField->setEditable(true);
    m_comboField->hide();
    // The focus may sit in the combo box or in its inner line edit, so both are watched;
    // eventFilter sorts out moves between the two.
    m_comboField->installEventFilter(this);
    m_comboField->lineEdit()->installEventFilter(this);
    // Uses clicked, which setChecked does not emit. FillFromConfig and SetLayoutMode can therefore
    // set the boxes without running these handlers.
    connect(m_attribute, &QCheckBox::clicked, this, [this] { OnAttributeTable(); });
    connect(m_segmented, &QCheckBox::clicked, this, [this] { ShowSegmentRows(); });
}

QWidget* CTableSetDlg::BuildLayoutControls()
{
    // Returned without a parent; the layout in BuildControls adopts it, and the grids and rows
    // adopt the controls made here.
    auto* box = new QWidget;
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    m_active = dlgkit::Named(new QCheckBox(QStringLiteral("活动")), IDC_ACTIVE);
    m_attribute = dlgkit::Named(new QCheckBox(QStringLiteral("属性表")), IDC_ATTRIBUTE);
    m_titleBlock = dlgkit::Named(new QCheckBox(QStringLiteral("标题栏")), IDC_TITLE_BLOCK);
    m_signature = dlgkit::Named(new QCheckBox(QStringLiteral("签字")), IDC_SIGNATURE);
    m_reversed = dlgkit::Named(new QCheckBox(QStringLiteral("倒排")), IDC_REVERSED);
    m_segmented = dlgkit::Named(new QCheckBox(QStringLiteral("允许分段")), IDC_SEGMENTED);
    m_segmentLabel = dlgkit::Named(new QLabel(QStringLiteral("段行数")), IDC_SEGMENT_LABEL);
    m_segmentRows = NumberEdit(IDC_SEGMENT_ROWS);
    // Radio buttons exclude each other within one parent widget. The three kinds therefore get a
    // container of their own, as do the dock corners and the two directions; in one common parent
    // a single choice would clear the others.
    auto* kinds = new QWidget;
    auto* kindRow = new QHBoxLayout(kinds);
    kindRow->setContentsMargins(0, 0, 0, 0);
    const std::pair<const char*, int> kindTexts[] = {{"明细表", IDC_PARTS_LIST}, {"签字表", IDC_SIGNATURE_TABLE}, {"其它", IDC_OTHER}};
    // The ids come from the table because they are not consecutive: IDC_OTHER is 1446 while the
    // other two are 1407 and 1408.
    for (int i = 0; i < 3; ++i)
        kindRow->addWidget(m_kind[i] = dlgkit::Named(new QRadioButton(QString::fromUtf8(kindTexts[i].first)), kindTexts[i].second));
    auto* flags = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{m_active, m_attribute, m_titleBlock, m_signature, kinds, m_reversed,
                                                      m_segmented, m_segmentLabel, m_segmentRows})
        flags->addWidget(w);
    flags->addStretch();
    grid->addLayout(flags, 0, 0, 1, 2);

    auto* dock = new QGroupBox(QStringLiteral("相对内图框的停靠位置"));
    auto* dockGrid = new QGridLayout(dock);
    const char* corners[] = {"右下", "右上", "左上", "左下"};
    // Ids run from 1414 to 1417, right up to IDC_OFFSET_X at 1418. The order of the corner texts
    // must match kDockCodes, since the button index selects the code to store.
    for (int i = 0; i < 4; ++i)
        dockGrid->addWidget(m_dock[i] = dlgkit::Named(new QRadioButton(QString::fromUtf8(corners[i])), IDC_LOWER_RIGHT + i), 0, i);
    m_offsetX = NumberEdit(IDC_OFFSET_X);
    m_offsetY = NumberEdit(IDC_OFFSET_Y);
    dockGrid->addWidget(new QLabel(QStringLiteral("基点偏移:")), 1, 0);
    dockGrid->addWidget(new QLabel(QStringLiteral("X:")), 1, 1);
    dockGrid->addWidget(m_offsetX, 1, 2);
    dockGrid->addWidget(new QLabel(QStringLiteral("Y:")), 1, 3);
    dockGrid->addWidget(m_offsetY, 1, 4);
    grid->addWidget(dock, 1, 0);

    auto* shape = new QGroupBox;
    auto* shapeGrid = new QGridLayout(shape);
    auto* directions = new QWidget;
    auto* directionRow = new QHBoxLayout(directions);
    directionRow->setContentsMargins(0, 0, 0, 0);
    directionRow->addWidget(m_orientation[0] = dlgkit::Named(new QRadioButton(QStringLiteral("横放")), IDC_HORIZONTAL));
    directionRow->addWidget(m_orientation[1] = dlgkit::Named(new QRadioButton(QStringLiteral("竖放")), IDC_VERTICAL));
    m_headerHeight = NumberEdit(IDC_HEADER);
    m_rowHeight = NumberEdit(IDC_ROW);
    auto* headerLabel = dlgkit::Named(new QLabel(QStringLiteral("表头高:")), IDC_HEADER_LABEL);
    auto* rowLabel = dlgkit::Named(new QLabel(QStringLiteral("行  高:")), IDC_ROW_LABEL);
    shapeGrid->addWidget(directions, 0, 0, 1, 2);
    shapeGrid->addWidget(headerLabel, 1, 0);
    shapeGrid->addWidget(m_headerHeight, 1, 1);
    shapeGrid->addWidget(rowLabel, 2, 0);
    shapeGrid->addWidget(m_rowHeight, 2, 1);
    grid->addWidget(shape, 1, 1);
    // SetLayoutMode shows or hides these as one group. The segment label and row count are left
    // out because they also depend on the segment box, which ShowSegmentRows takes into account.
    m_columnOnly = {m_reversed, m_segmented, kinds, m_headerHeight, m_rowHeight, headerLabel, rowLabel};
    return box;
}

void CTableSetDlg::OnInitDialog()
{
    m_bInitialized = true;
    m_list->setColumnCount(9);
    // Column widths are multiples of 1/64 of the visible width. A viewport 640 pixels wide gives a
    // unit of 10 and a name column of 130; the lower bound of 1 keeps the unit from becoming 0 in
    // a very narrow list. Column 0 gets no width, as the Column values start at 1.
    const int unit = std::max(1, m_list->viewport()->width() / 64);
    const int widths[] = {0, 13, 10, 11, 11, 6, 6, 6, 6};
    for (int column = 0; column < 9; ++column)
        m_list->setColumnWidth(column, widths[column] * unit);
    m_list->setShowGrid(true);
    m_list->verticalHeader()->hide();
    m_list->setIconSize(QSize(42, 20));
    // The chooser is placed over the cells it edits.
    m_comboField->setParent(m_list->viewport());
    m_comboField->hide();
    // ShowSysFieldCombo fills the chooser when it finds it empty, so clearing it here makes the
    // first use load the system fields.
    m_comboField->clear();
    FillFromConfig();
}

// ---- rows --------------------------------------------------------------------------------------------------

QString CTableSetDlg::Cell(int row, int column) const
{
    // Cells of the blank last row have no item until something is written to them, so a missing
    // item reads as empty text.
    const QTableWidgetItem* cell = m_list->item(row, column);
    return cell ? cell->text() : QString();
}

void CTableSetDlg::SetCell(int row, int column, const QString& text)
{
    // The table takes ownership of the new item and deletes the one it replaces, so pointers to
    // items must not be kept across this call.
    auto* cell = new QTableWidgetItem(text);
    cell->setTextAlignment(Qt::AlignCenter);
    m_list->setItem(row, column, cell);
}

// Adds the row without items. It has to precede SetCell for that row, because the table ignores
// items set outside its row count.
void CTableSetDlg::AppendEmptyRow() { m_list->setRowCount(m_list->rowCount() + 1); }

void CTableSetDlg::ShowPositions(int row)
{
    // Needs m_fields[row] to exist already, which is why callers add the field to the list before
    // showing its position.
    const auto [position, size] = PositionTexts(m_fields[row], m_bAttributeLayout);
    SetCell(row, kPosition, position);
    SetCell(row, kSize, size);
}

// The position texts the user changed, into the fields: x, y and w, h, or the left and right boundary. A
// text left as shown keeps the field's own numbers, which the text shows rounded.
void CTableSetDlg::TakePositions()
{
    for (int row = 0; row < m_fields.size(); ++row) {
        CInforField& f = m_fields[row];
        // Builds the texts again from the field to detect typing. A left boundary of 12.34 is
        // shown as "12.3"; if the cell still says so, 12.34 stays, while "12.5" is stored as 12.5.
        // This works only while m_bAttributeLayout is still the layout the cells were written in.
        const auto [position, size] = PositionTexts(f, m_bAttributeLayout);
        const QString typedPosition = Cell(row, kPosition), typedSize = Cell(row, kSize);
        const bool positionTyped = typedPosition != position, sizeTyped = typedSize != size;
        if (m_bAttributeLayout && (positionTyped || sizeTyped)) {
            // The half that was not typed comes from the field's exact numbers. Moving a field
            // with left 10 and right 35 to x 20 keeps the width of 25 and puts the right edge at
            // 45.
            const auto [x, y] = positionTyped ? ReadPair(typedPosition) : std::pair{f.m_dLeft, f.m_dBottom};
            const auto [w, h] = sizeTyped ? ReadPair(typedSize) : std::pair{f.m_dRight - f.m_dLeft, f.m_dTop - f.m_dBottom};
            f.m_dLeft = x;
            f.m_dBottom = y;
            // Sum adds in single precision and rounds to six decimals, so left 0.1 and width 0.2
            // give 0.3 without the trailing digits a plain double sum leaves.
            f.m_dRight = Sum(x, w);
            f.m_dTop = Sum(y, h);
        } else if (!m_bAttributeLayout) {
            // In the column layout the two cells are independent boundaries: changing the left one
            // leaves the right one where it was, unlike the move in the attribute layout.
            if (positionTyped)
                f.m_dLeft = LeadingNumber(typedPosition);
            if (sizeTyped)
                f.m_dRight = LeadingNumber(typedSize);
        }
    }
}

void CTableSetDlg::ShowOptions(int from)
{
    // Drawn once on first use and shared by later calls and other pages.
    static const QPixmap on = OptionPicture(true), off = OptionPicture(false);
    // Repaints from the given row to the end, because an insertion or removal shifts the flags of
    // the rows below it. The cells carry just a picture; the state itself lives in m_fieldOptions.
    for (int row = from; row < m_fieldOptions.size(); ++row)
        for (int option = 0; option < 4; ++option) {
            auto* cell = new QTableWidgetItem;
            cell->setData(Qt::DecorationRole, m_fieldOptions[row][option] ? on : off);
            m_list->setItem(row, kKey + option, cell);
        }
}

void CTableSetDlg::FillFromConfig()
{
    CInforTableConfig& t = m_cTableConfig;
    // Clears the table and both lists together, so that they start out in step and a second fill
    // does not add to the first.
    m_list->setRowCount(0);
    m_fields.clear();
    m_fieldOptions.clear();
    if (m_bNewTable) {
        // A new table starts inactive, in the attribute layout and in normal order. The bits are
        // added to the flags, so others already set in the configuration remain.
        t.m_nFlags |= CInforTableConfig::kInactive | CInforTableConfig::kAttributeTable | CInforTableConfig::kNormalOrder;
        t.m_dOffsetX = t.m_dOffsetY = t.m_dHeaderHeight = t.m_dRowHeight = 0;
        t.m_nDockPosition = 0;
        t.m_nDirection = 0;
        t.m_nSegmentRows = -1;
    }
    // kInactive and kNormalOrder are stored as the opposite of what their boxes say, hence the
    // negation here, at m_reversed below and again in OnOK.
    m_active->setChecked(!(t.m_nFlags & CInforTableConfig::kInactive));
    // Turns the stored code into a button index: code 3 is found at index 2. A code that is not in
    // the table yields index 4, which the next line limits to 3, the last button.
    const int dock = int(std::find(std::begin(kDockCodes), std::end(kDockCodes), t.m_nDockPosition) - std::begin(kDockCodes));
    m_dock[std::min(dock, 3)]->setChecked(true);
    m_offsetX->setText(SysValueText(t.m_dOffsetX));
    m_offsetY->setText(SysValueText(t.m_dOffsetY));
    m_orientation[t.m_nDirection ? 1 : 0]->setChecked(true);
    m_headerHeight->setText(SysValueText(t.m_dHeaderHeight));
    m_rowHeight->setText(SysValueText(t.m_dRowHeight));
    m_segmentRows->setText(QString::number(t.m_nSegmentRows));
    // Has to be set before the rows are filled, because ShowPositions chooses its texts by it.
    m_bAttributeLayout = (t.m_nFlags & CInforTableConfig::kAttributeTable) != 0;
    for (const CInforField& field : std::as_const(t.m_fields)) {
        // The next index is the number of fields so far, which keeps table row, m_fields and
        // m_fieldOptions aligned while they grow together.
        const int row = int(m_fields.size());
        AppendEmptyRow();
        m_fields.append(field);
        Options options{};
        for (int option = 0; option < 4; ++option)
            options[option] = (field.m_nOptions & kOptionBits[option]) != 0;
        m_fieldOptions.append(options);
        SetCell(row, kName, field.m_strName);
        // A field without a display name shows its own name. OnOK stores what the cell shows, so
        // that name becomes the display name on confirmation.
        SetCell(row, kDisplayName, field.m_strDisplayName.isEmpty() ? field.m_strName : field.m_strDisplayName);
        ShowPositions(row);
    }
    // One call after the loop paints the options of the filled rows; calling it per row would
    // repaint from that row to the end each time.
    ShowOptions(0);
    AppendEmptyRow();
    m_titleBlock->setChecked(t.m_nFlags & CInforTableConfig::kTitleBlock);
    m_signature->setChecked(t.m_nFlags & CInforTableConfig::kSignature);
    // Parts list wins when both bits are set, and neither bit selects the last button. The
    // signature bit has two controls, m_signature for the attribute layout and m_kind[1] for the
    // column layout; OnOK reads the one that belongs to the layout in use.
    m_kind[t.m_nFlags & CInforTableConfig::kPartsList ? 0 : t.m_nFlags & CInforTableConfig::kSignature ? 1 : 2]->setChecked(true);
    m_reversed->setChecked(!(t.m_nFlags & CInforTableConfig::kNormalOrder));
    m_segmented->setChecked(t.m_nFlags & CInforTableConfig::kSegmented);
    SetLayoutMode(m_bAttributeLayout);
    ShowSegmentRows();
}

// ---- layout ------------------------------------------------------------------------------------------------

void CTableSetDlg::SetLayoutMode(bool attribute)
{
    // Switches the visible controls and then rewrites headings and positions. Position texts not
    // yet taken into m_fields are overwritten, so TakePositions has to run before a switch.
    m_bAttributeLayout = attribute;
    m_attribute->setChecked(attribute);
    for (QWidget* w : std::as_const(m_columnOnly))
        w->setVisible(!attribute);
    m_titleBlock->setVisible(attribute);
    m_signature->setVisible(attribute);
    RelabelColumns();
}

void CTableSetDlg::RelabelColumns()
{
    const bool a = m_bAttributeLayout;
    // Nine labels in column order, the first one empty for the column without width. Name,
    // position and size get different headings per layout; the others stay the same.
    m_list->setHorizontalHeaderLabels(
        {QString(), a ? CResourceString(40734, "属性名") : CResourceString(40742, "字段名"),
         CResourceString(40735, "显示名"), a ? CResourceString(40736, "左下角位置") : CResourceString(40743, "左边界位置"),
         a ? CResourceString(40737, "宽  ,  高 ") : CResourceString(40744, "右边界位置"), CResourceString(40738, "主键"),
         CResourceString(40739, "索引"), CResourceString(40740, "隐藏"), CResourceString(40741, "签字")});
    // The fields do not change here, just their texts: left 10 and right 35 read "10.0" and "35.0"
    // in the column layout, whatever the vertical edges are.
    for (int row = 0; row < m_fields.size(); ++row)
        ShowPositions(row);
}

void CTableSetDlg::ShowSegmentRows()
{
    // Reads m_bAttributeLayout, so it has to follow SetLayoutMode in both places that call the
    // two.
    const bool shown = m_segmented->isChecked() && !m_bAttributeLayout;
    m_segmentLabel->setVisible(shown);
    m_segmentRows->setVisible(shown);
}

// The typed positions are taken first, so a switch keeps them in the other layout's terms.
void CTableSetDlg::OnAttributeTable()
{
    // At this point the box already shows the new layout while m_bAttributeLayout still holds the
    // old one, which is the one TakePositions needs to read the cells correctly.
    TakePositions();
    SetLayoutMode(m_attribute->isChecked());
    ShowSegmentRows();
}

// ---- field list owner ----------------------------------------------------------------------------------------

void CTableSetDlg::ShowSysFieldCombo()
{
    const int row = m_list->HitItem();
    // Items read "label/name". OnKillfocusFieldCombo clears the list after each use, so it is
    // filled again here.
    if (m_comboField->count() == 0)
        for (int i = 0; i < CSharedGlobals::GetSysFieldsCount(); ++i) {
            const tagSysField* field = CSharedGlobals::GetSysFieldAt(i);
            m_comboField->addItem(CResourceString(field->labelId, field->label) + u'/' + field->name);
        }
    const QString name = Cell(row, kName);
    // The search compares the name with the start of the item text, where the label stands. An
    // empty name is excluded because an empty prefix would match the first item.
    const int found = name.isEmpty() ? -1 : m_comboField->findText(name, Qt::MatchStartsWith);
    m_comboField->setCurrentIndex(found);
    // Selecting index -1 empties the edit text, so a name that was not found has to be put back
    // after it.
    if (found < 0)
        m_comboField->setEditText(name);
    // visualRect is in viewport coordinates, which fits because OnInitDialog made the viewport the
    // combo box's parent.
    m_comboField->setGeometry(m_list->visualRect(m_list->model()->index(row, kName)));
    m_comboField->show();
    // Without the focus there would be no focus-out event, and eventFilter could not close the
    // chooser when the user goes elsewhere.
    m_comboField->setFocus();
}

void CTableSetDlg::OnKillfocusFieldCombo()
{
    // A visible chooser is the sign of an open name edit. Focus loss and Enter both lead here, and
    // a call made after it has closed changes nothing.
    if (!m_comboField->isVisible())
        return;
    const int row = m_list->HitItem();
    // Read before clear() below, which would empty it.
    QString text = m_comboField->currentText();
    m_comboField->hide();
    m_comboField->clear();
    // Keeps the part after the last "/", so "label/name" yields the name, while a typed text
    // without a slash is used whole.
    text = text.section(u'/', -1);
    // Leaving the chooser empty keeps the old name. In the blank last row that is empty as well,
    // so no field is created.
    if (text.isEmpty())
        text = Cell(row, kName);
    if (row >= 0 && row < m_fields.size()) {
        m_fields[row].m_strName = text;
        SetCell(row, kName, text);
    } else if (row >= 0 && !text.isEmpty()) {
        // The blank row's index equals m_fields.size(), which InsertField accepts as an append.
        // That row now belongs to a field, so a fresh blank one is added behind it.
        InsertField(row, text);
        AppendEmptyRow();
    }
    m_list->ClearEditing();
}

void CTableSetDlg::InsertField(int row, const QString& name)
{
    // A row equal to the number of fields appends. No table row is created here: the row must
    // already be in the table, or the cells written below are dropped.
    if (row < 0 || row > m_fields.size())
        return;
    CInforField field;
    field.m_strName = name;
    field.m_strDisplayName = IsSysField(name) ? DisplayNameOf(name) : name;
    field.m_nDataType = 8;
    // Both lists grow before the cells are written, since ShowPositions and ShowOptions index them
    // by row.
    m_fields.insert(row, field);
    m_fieldOptions.insert(row, Options{});
    SetCell(row, kName, name);
    SetCell(row, kDisplayName, field.m_strDisplayName);
    ShowPositions(row);
    ShowOptions(row);
}

void CTableSetDlg::DeleteField(int row)
{
    if (row < 0 || row >= m_fields.size())
        return;
    // Removes the data behind the row but not the table row itself. Of three fields, deleting row
    // 1 moves the flags of row 2 to index 1, so the options are painted again from there.
    m_fields.removeAt(row);
    m_fieldOptions.removeAt(row);
    ShowOptions(row);
}

void CTableSetDlg::ToggleFieldOption(int row, int column)
{
    // The blank last row has no entry in m_fieldOptions, so a toggle there is ignored. Columns 5
    // to 8 map to options 0 to 3; column 7, for example, is option 2, hidden.
    if (row < 0 || row >= m_fieldOptions.size() || column < kKey || column > kSignatureOption)
        return;
    bool& option = m_fieldOptions[row][column - kKey];
    option = !option;
    ShowOptions(row);
}

// ---- keys and focus ----------------------------------------------------------------------------------------

// Enter ends the cell editor that is open and never confirms the dialog around the page.
void CTableSetDlg::keyPressEvent(QKeyEvent* event)
{
    // The chooser is committed first, then the list's own editor is ended. Returning here keeps
    // the key from QDialog, whose handler would press the default button; with no editor open,
    // Enter does go on to it.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_list->IsEditing()) {
        OnKillfocusFieldCombo();
        m_list->EndEdit();
        m_list->ClearEditing();
        m_list->setFocus();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool CTableSetDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Opening the drop-down list takes the focus with the popup reason, and moving between the
    // combo box and its line edit keeps it inside; neither may end the edit. Other losses commit
    // the name, and the event is still passed on.
    if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
        !m_comboField->isAncestorOf(QApplication::focusWidget()) && QApplication::focusWidget() != m_comboField)
        OnKillfocusFieldCombo();
    return QDialog::eventFilter(watched, event);
}

// ---- OK ----------------------------------------------------------------------------------------------------

void CTableSetDlg::OnOK()
{
    CInforTableConfig& t = m_cTableConfig;
    // Changes a single bit and leaves the rest, so flags this page does not show survive.
    auto setFlag = [&t](int bit, bool on) { t.m_nFlags = on ? t.m_nFlags | bit : t.m_nFlags & ~bit; };
    t.m_strName = m_strTableName;
    setFlag(CInforTableConfig::kInactive, !m_active->isChecked());
    // Just the controls of the current layout are written. In the attribute layout the stored
    // heights, parts-list, order and segment settings keep their former values, and in the column
    // layout the title-block bit does.
    if (m_attribute->isChecked()) {
        setFlag(CInforTableConfig::kAttributeTable, true);
        setFlag(CInforTableConfig::kTitleBlock, m_titleBlock->isChecked());
        setFlag(CInforTableConfig::kSignature, m_signature->isChecked());
    } else {
        setFlag(CInforTableConfig::kAttributeTable, false);
        setFlag(CInforTableConfig::kPartsList, m_kind[0]->isChecked());
        setFlag(CInforTableConfig::kSignature, m_kind[1]->isChecked());
        setFlag(CInforTableConfig::kNormalOrder, !m_reversed->isChecked());
        setFlag(CInforTableConfig::kSegmented, m_segmented->isChecked());
        // With segments off, the stored row count stays as it was.
        if (m_segmented->isChecked())
            t.m_nSegmentRows = TruncatedInt(LeadingNumber(m_segmentRows->text()));
        t.m_dHeaderHeight = LeadingNumber(m_headerHeight->text());
        t.m_dRowHeight = LeadingNumber(m_rowHeight->text());
    }
    // If no corner is checked, the loop leaves the stored code unchanged.
    for (int i = 0; i < 4; ++i)
        if (m_dock[i]->isChecked())
            t.m_nDockPosition = kDockCodes[i];
    t.m_nDirection = m_orientation[1]->isChecked() ? 1 : 0;
    t.m_dOffsetX = LeadingNumber(m_offsetX->text());
    t.m_dOffsetY = LeadingNumber(m_offsetY->text());
    // Every row is stored as the list shows it, so deleting every field row leaves none.
    TakePositions();
    t.m_fields.clear();
    for (int row = 0; row < m_fields.size(); ++row) {
        // Works on a copy, so clearing the vertical edges below does not touch m_fields and the
        // page can still show them.
        CInforField field = m_fields[row];
        field.m_strName = Cell(row, kName);
        // A row whose name was emptied is left out of the stored fields, though it stays in the
        // list on the page.
        if (field.m_strName.isEmpty())
            continue;
        // The column layout has no vertical extent, so both edges are stored as 0.
        if (!m_bAttributeLayout)
            field.m_dTop = field.m_dBottom = 0;
        field.m_strDisplayName = Cell(row, kDisplayName);
        field.m_nDataType = 8;
        // The system bit follows from the name as it reads now, because a rename can turn a system
        // field into an ordinary one or the reverse.
        field.m_nOptions = IsSysField(field.m_strName) ? field.m_nOptions | CInforField::kSystem
                                                       : field.m_nOptions & ~CInforField::kSystem;
        // Replaces the four option bits with the flags kept for this row; other bits of m_nOptions
        // pass through unchanged.
        for (int option = 0; option < 4; ++option)
            field.m_nOptions = m_fieldOptions[row][option] ? field.m_nOptions | kOptionBits[option]
                                                           : field.m_nOptions & ~kOptionBits[option];
        t.m_fields.append(field);
    }
}
