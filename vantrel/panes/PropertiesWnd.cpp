/*
 * Shows the properties of the chosen drawings in a table and reports the user's edits to the
 * m_changed callback. SetDrawingProperties fills the rows from a record whose mask tells which
 * values are valid; an edit travels back through OnPropertyChanged as a record with the mask of
 * that one property. The row number is the property index throughout. m_bFilling marks values
 * written by code and m_lastSent holds the text last shown or sent, and together they keep such
 * writes and repeated signals from being reported as edits. CPropertiesWnd wraps the grid with a
 * description label and supplies the options for the current units system.
 */
#include "vantrel/panes/PropertiesWnd.h"

#include "platform/framework/ResourceString.h"
#include "platform/framework/SharedGlobals.h"
#include "platform/framework/UserPreference.h"
#include "platform/system/Prompt.h"
#include "vantrel/core/InforDisplay.h"
#include "vantrel/settings/LengthField.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

struct PropertyText {
    int nameId;
    const char* name;
    int descriptionId;
    const char* description;
};

// The position in this table is the row, so it has to agree with kBits in SetDrawingProperties and
// with the order of the texts from DrawingPropertyTexts.
constexpr PropertyText kProperties[CDrawingPropGridCtrl::kPropertyCount] = {
    {146, "文件全名", 147, "图纸文件的全路径名"},
    {148, "原始幅面", 149, "图纸的原始图幅大小"},
    {151, "图框宽度", 153, "图框的宽度"},
    {155, "图框高度", 182, "图框的高度"},
    {183, "绘图比例", 184, "图纸的原始绘图比例"},
    {40719, "输出幅面", 40720, "图纸的打印输出幅面"},
    {40721, "输出比例", 40722, "图纸缩放打印比例"},
};

}  // namespace

// Chooses by the spelling of the name: "1:100" is offered for a nonzero units system and left out
// for 0, where names with "=" are taken.
QStringList ScaleOptions(const CProportionList& list, int unitsSystem)
{
    const QChar marker = unitsSystem == 0 ? QLatin1Char('=') : QLatin1Char(':');
    QStringList options;
    for (const CDrawingProportion& scale : list.m_proportions)
        if (scale.m_strName.contains(marker))
            options << scale.m_strName;
    return options;
}

QStringList OutputFormOptions(const CPredefineDrawingFormList& list, int unitsSystem)
{
    // Folds the units system to 0 or 1 before comparing it with m_nMetric, so a units system of 2
    // selects the same forms as 1.
    const int marker = unitsSystem == 0 ? 0 : 1;
    QStringList options;
    for (const CPredefineDrawingForm& form : list.m_forms)
        if (form.m_nMetric == marker)
            options << form.m_strName;
    return options;
}

CDrawingPropGridCtrl::CDrawingPropGridCtrl(QWidget* parent) : QTableWidget(kPropertyCount, 2, parent)
{
    setObjectName(QStringLiteral("2"));
    setHorizontalHeaderLabels({QStringLiteral("Property"), QStringLiteral("Value")});
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int p = 0; p < kPropertyCount; ++p) {
        auto* name = new QTableWidgetItem(CResourceString(kProperties[p].nameId, kProperties[p].name));
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        name->setData(Qt::UserRole, p);  // the item datum is the index
        name->setToolTip(Description(p));
        setItem(p, 0, name);
        auto* value = new QTableWidgetItem;
        value->setData(Qt::UserRole, p);
        setItem(p, 1, value);
        if (p == kScale || p == kOutputForm) {
            auto* combo = new QComboBox(this);
            combo->setEditable(p == kScale);  // the output form is chosen from the list only
            setCellWidget(p, 1, combo);
            // Choosing from the list and finishing typed text arrive as separate signals, and one
            // edit can raise both; the comparison with m_lastSent in OnPropertyChanged drops the
            // second.
            connect(combo, &QComboBox::activated, this, [this, p] { OnPropertyChanged(p); });
            if (combo->lineEdit())
                connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [this, p] { OnPropertyChanged(p); });
        }
        EnableProperty(p, false);
    }
    // Connected after the rows are set up, so creating them raises no call. The signal also fires
    // when code changes a cell's text or flags, which OnPropertyChanged has to sort out. The two
    // combo rows report through their own signals instead.
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* changed) {
        if (changed->column() == 1 && changed->row() == kOutputScale)
            OnPropertyChanged(kOutputScale);
    });
}

// A null pointer empties the rows and disables the editable ones. A value whose mask bit is
// missing shows "*多种*" in place of its text; for the scale, either of its two bits is enough to
// show it.
void CDrawingPropGridCtrl::SetDrawingProperties(const tagDRAWINGPROPSTRUCT* properties)
{
    static constexpr int kBits[kPropertyCount] = {
        tagDRAWINGPROPSTRUCT::kFileName, tagDRAWINGPROPSTRUCT::kOriginalFormName,
        tagDRAWINGPROPSTRUCT::kRecommendedWidth, tagDRAWINGPROPSTRUCT::kRecommendedHeight,
        tagDRAWINGPROPSTRUCT::kScaleFirst | tagDRAWINGPROPSTRUCT::kScaleSecond, tagDRAWINGPROPSTRUCT::kOutputFormName,
        tagDRAWINGPROPSTRUCT::kOutputScale};
    // The former state is saved and put back instead of being set to false, because SetValue does
    // the same inside this loop and must not end the filling early.
    const bool filling = std::exchange(m_bFilling, true);
    m_bShowsDrawing = properties != nullptr;
    const QStringList texts = properties ? DrawingPropertyTexts(*properties) : QStringList();
    for (int p = 0; p < kPropertyCount; ++p) {
        if (!properties)
            SetValue(p, QString());
        else
            SetValue(p, properties->mask & kBits[p] ? texts[p] : CResourceString(40724, "*多种*").Text());
        // The rows before kScale stay disabled as the constructor left them.
        if (p >= kScale)
            EnableProperty(p, properties != nullptr);
    }
    m_bFilling = filling;
}

void CDrawingPropGridCtrl::OnPropertyChanged(int property)
{
    const QString text = Value(property);
    // Leaving a box without a change also lands here, and its text then equals the one last shown
    // or sent.
    if (m_bFilling || !m_changed || text == m_lastSent[property])
        return;
    tagDRAWINGPROPSTRUCT record;
    if (property == kScale) {
        // The old scale is restored before the message appears. The message box takes the focus,
        // which can make the edit line signal again; by then the text equals m_lastSent and the
        // second call ends quietly.
        if (!CSharedGlobals::ParseProportion(text, &record.scaleFirst, &record.scaleSecond)) {
            SetValue(property, m_lastSent[property]);  // the box goes back to the scale it showed
            sys::prompts().messageBox(CResourceString(40723, "比例格式输入错误"), QString(), sys::MB_OK);
            return;
        }
        // The mask names just the edited property, which tells the receiver which fields of the
        // record carry a value.
        record.mask = tagDRAWINGPROPSTRUCT::kScaleFirst | tagDRAWINGPROPSTRUCT::kScaleSecond;
    } else if (property == kOutputForm) {
        record.outputFormName = text;
        record.mask = tagDRAWINGPROPSTRUCT::kOutputFormName;
    } else if (property == kOutputScale) {
        record.outputScale = LeadingNumber(text);
        record.mask = tagDRAWINGPROPSTRUCT::kOutputScale;
    } else {
        return;
    }
    // Stored before the callback runs. If the callback fills the grid again, SetValue records the
    // newer text, and storing afterwards would overwrite it with the older one.
    m_lastSent[property] = text;
    m_changed(record);
}

QString CDrawingPropGridCtrl::Name(int property) const { return item(property, 0)->text(); }

QString CDrawingPropGridCtrl::Description(int property) const
{
    return CResourceString(kProperties[property].descriptionId, kProperties[property].description);
}

// Null for a row without a combo; the functions below use this to choose between the combo and the
// cell's own text.
QComboBox* CDrawingPropGridCtrl::Combo(int property) const
{
    return qobject_cast<QComboBox*>(cellWidget(property, 1));
}

QString CDrawingPropGridCtrl::Value(int property) const
{
    // With no entry selected, the list-only combo shows its value as placeholder text, so that is
    // what is read back.
    if (QComboBox* combo = Combo(property))
        return combo->currentIndex() < 0 ? combo->placeholderText() : combo->currentText();
    return item(property, 1)->text();
}

void CDrawingPropGridCtrl::SetValue(int property, const QString& value)
{
    // Values set by code are no edits.
    const bool filling = std::exchange(m_bFilling, true);
    if (QComboBox* combo = Combo(property)) {
        if (combo->isEditable()) {
            combo->setEditText(value);
        } else {
            // A value the list does not hold ("*多种*", a form of another units system) is shown all the same.
            const int index = combo->findText(value);
            combo->setPlaceholderText(index < 0 ? value : QString());
            // For "*多种*" findText gives -1: the placeholder holds the text and index -1 makes the
            // combo show it. A value found in the list clears the placeholder.
            combo->setCurrentIndex(index);
        }
    } else {
        item(property, 1)->setText(value);
    }
    // Reads the value back instead of storing the argument, so later comparisons use exactly what
    // the control returns.
    m_lastSent[property] = Value(property);
    m_bFilling = filling;
}

bool CDrawingPropGridCtrl::IsPropertyEnabled(int property) const
{
    return item(property, 1)->flags().testFlag(Qt::ItemIsEnabled);
}

// Switches the value cell and its combo. The name cell stays enabled, so the row can still be
// picked to read its description.
void CDrawingPropGridCtrl::EnableProperty(int property, bool enable)
{
    Qt::ItemFlags flags = Qt::ItemIsSelectable;
    if (enable)
        flags |= Qt::ItemIsEnabled;
    // The output scale is typed straight into its cell; the scale and the output form are edited
    // through their combos, and the remaining rows offer no editing.
    if (enable && property == kOutputScale)
        flags |= Qt::ItemIsEditable;
    item(property, 1)->setFlags(flags);
    if (QComboBox* combo = Combo(property))
        combo->setEnabled(enable);
}

QStringList CDrawingPropGridCtrl::Options(int property) const
{
    QStringList options;
    if (QComboBox* combo = Combo(property))
        for (int i = 0; i < combo->count(); ++i)
            options << combo->itemText(i);
    return options;
}

// Clearing the combo loses its value and adding entries selects the first one, so the value is
// read beforehand and set again. It survives even when the new options do not contain it. A row
// without a combo is left alone.
void CDrawingPropGridCtrl::SetOptions(int property, const QStringList& options)
{
    if (QComboBox* combo = Combo(property)) {
        const QString value = Value(property);
        combo->clear();
        combo->addItems(options);
        SetValue(property, value);
    }
}

CPropertiesWnd::CPropertiesWnd(QWidget* parent)
    : QDockWidget(CResourceString(40718, "图纸属性"), parent),
      m_grid(new CDrawingPropGridCtrl),
      m_description(new QLabel)
{
    setObjectName(QStringLiteral("220"));
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid, 1);
    m_description->setWordWrap(true);
    layout->addWidget(m_description);
    setWidget(body);
    m_grid->setParent(body);
    // The row is -1 when no cell is current, and the label is then emptied.
    QObject::connect(m_grid, &QTableWidget::currentCellChanged, m_description, [this](int row) {
        m_description->setText(row >= 0 ? m_grid->Description(row) : QString());
    });
    BuildPropertyList();
}

// The units system is read once here, so after a later change the lists follow when the two fill
// functions are run again with the new value.
void CPropertiesWnd::BuildPropertyList()
{
    UpdateGridFont();
    const int units = CSharedGlobals::GetCurrentUnitsSystem();
    FillScaleOptions(units);
    FillOutputFormOptions(units);
}

void CPropertiesWnd::FillScaleOptions(int unitsSystem)
{
    m_grid->SetOptions(CDrawingPropGridCtrl::kScale,
                       ScaleOptions(MainUserPreference::m_cProportionList, unitsSystem));
}

void CPropertiesWnd::FillOutputFormOptions(int unitsSystem)
{
    m_grid->SetOptions(CDrawingPropGridCtrl::kOutputForm,
                       OutputFormOptions(MainUserPreference::m_cPredefineDrawingFormList, unitsSystem));
}

void CPropertiesWnd::UpdateGridFont()
{
    // The application's font at the menu font's size, weight and slant.
    QFont font = QApplication::font();
    const QFont menu = QApplication::font("QMenu");
    // A menu font sized in pixels reports -1 points, and the application font's size is kept then.
    font.setPointSizeF(menu.pointSizeF() > 0 ? menu.pointSizeF() : font.pointSizeF());
    font.setWeight(menu.weight());
    font.setItalic(menu.italic());
    m_grid->setFont(font);
}
