/*
 * Lets the user edit a watermark configuration: no mark, a picture or a text, with tiling and
 * spacing for text. The constructor builds the controls and then Open fills them; accept reads
 * them back and writes the configuration once the text size is valid. Sizes and fixed spacings are
 * stored in metric units but shown in inches when the unit system asks for it. What was shown at
 * opening is therefore remembered, and an untouched value keeps its stored form instead of a
 * rounded one. UpdateEnabling decides which controls are usable from the type, the text size and
 * the tile box.
 */
#include "vantrel/settings/WaterMarkSetDlg.h"

#include "platform/framework/ResourceString.h"
#include "platform/framework/SharedGlobals.h"
#include "platform/framework/UserPreference.h"
#include "vantrel/settings/DialogKit.h"
#include "vantrel/settings/LengthField.h"
#include "vantrel/settings/OutputOptions.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr int kMaxPosition = 528;  // 132 in quarter steps
constexpr double kMmPerInch = 25.4;
// Also serves as a marker: UpdateEnabling, TakeSize and accept recognise the automatic setting by
// comparing a combo text with it.
const QString kAutomatic = QStringLiteral("自动");

// Pads to five characters, so 3 becomes " 3.00" with a leading space and 12.5 becomes "12.50".
// TakeSpacing trims such texts before checking them.
QString Fixed2(double value) { return QString::asprintf("%5.2f", value); }

bool DigitsAndPoints(const QString& text)
{
    // A minus sign or a letter fails the test. An empty text passes, which lets a spacing mode
    // without a value store an empty text.
    for (QChar c : text)
        if (!c.isDigit() && c != u'.')
            return false;
    return true;
}

// The picture filter of the resource text ("label|patterns|...||") as the file dialog reads it.
QString PictureFilter()
{
    const QString text = CResourceString(40018,
        "所有图片(*.emf;*.wmf;*.jpg;*.jpeg;*.jfif;*.jpe;*.png;*.bmp;*.dib;*.tif;*.tiff)|*.emf;*.wmf;*.jpg;*.jpeg;"
        "*.jfif;*.jpe;*.png;*.bmp;*.dib;*.tif;*.tiff|windows 增强图元文件(*.emf)|*.emf|windows 图元文件(*.wmf)|*.wmf|"
        "JPEG 文件交换格式(*.jpg;*.jpeg;*.jfif;*.jpe)|*.jpg;*.jpeg;*.jfif;*.jpe|windows 位图(*.bmp;*.dib)|*.bmp;*.dib|"
        "Tag 图像文件格式(*.tif;*.tiff)|*.tif;*.tiff|所有文件 (*.*)|*.*||");
    // Skipping empty parts drops the closing "||", so the rest alternates between label and
    // patterns.
    const QStringList parts = text.split(u'|', Qt::SkipEmptyParts);
    QStringList filters;
    // Takes the label up to "(" and adds the patterns separated by spaces, as Qt expects: a label
    // followed by "*.bmp;*.dib" ends in "(*.bmp *.dib)". A label left without patterns at the end
    // is skipped.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i].section(u'(', 0, 0) + u'(' + QString(parts[i + 1]).replace(u';', u' ') + u')';
    return filters.join(QStringLiteral(";;"));
}

// The stored integer has red in the lowest byte, then green, then blue: 0x0000FF is pure red.
// ToColorRef packs it the same way, and neither carries an alpha value.
QColor FromColorRef(int value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }
int ToColorRef(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

void EnableAll(const QList<QWidget*>& widgets, bool enabled)
{
    for (QWidget* w : widgets)
        w->setEnabled(enabled);
}

template <class W>
W* Add(QList<QWidget*>& group, W* widget)
{
    // Returns the widget with its own type, so a control can be made, put in a group and assigned
    // in one expression. UpdateEnabling later enables or disables the group as a whole.
    group << widget;
    return widget;
}

}  // namespace

CWaterMarkSetDlg::CWaterMarkSetDlg(CWaterMarkConfig& config, QWidget* parent) : CWaterMarkSetDlg(config, IDD, parent) {}

// The unit suffix is chosen from m_millimetres. Members are initialised in the order of their
// declaration, so m_millimetres has to be declared before m_strUnitSuffix. BuildControls must run
// before Open, which fills the controls it makes.
CWaterMarkSetDlg::CWaterMarkSetDlg(CWaterMarkConfig& config, int id, QWidget* parent)
    : QDialog(parent), m_config(config), m_millimetres(CSharedGlobals::GetCurrentUnitsSystem() == 1),
      m_strUnitSuffix(m_millimetres ? QStringLiteral(" mm") : QStringLiteral(" inch"))
{
    setObjectName(QString::number(id));
    setWindowTitle(QStringLiteral("水印设置"));
    BuildControls();
    Open();
}

QString CWaterMarkSetDlg::ShortPath(const QString& path)
{
    // Shortens a path for the label only. Above 36 characters it keeps the last 32, cuts them to
    // start at their first separator and puts "..." in front. If that separator is at index 5, 27
    // characters remain and the label has 30; without one it has 35.
    if (path.size() <= 36)
        return path;
    QString tail = path.right(32);
    const qsizetype slash = tail.indexOf(QRegularExpression(QStringLiteral("[\\\\/]")));
    if (slash >= 0)
        tail = tail.mid(slash);
    return QStringLiteral("...") + tail;
}

QString CWaterMarkSetDlg::PictureFolder(const QString& picture)
{
    // Accepts both kinds of separator: "C:/pics/a.png" has its last one at index 7 and gives
    // "C:/pics". Without a separator, with one at the very start, or with one past index 258, the
    // dialog opens in the program's own WaterMark folder.
    const qsizetype slash = std::max(picture.lastIndexOf(u'/'), picture.lastIndexOf(u'\\'));
    if (slash >= 1 && slash <= 258)
        return picture.left(slash);
    return QCoreApplication::applicationDirPath() + QStringLiteral("/WaterMark/");
}

void CWaterMarkSetDlg::SetPicture(const QString& path)
{
    // The full path is kept for accept, because the label may hold the shortened form, which
    // cannot be turned back.
    m_strPictureFile = path;
    m_path->setText(ShortPath(path));
}

// ---- controls ----------------------------------------------------------------------------------------------

void CWaterMarkSetDlg::BuildControls()
{
    setMinimumSize(dlgkit::DluX(263), dlgkit::DluY(200));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BuildTypeRow());
    layout->addWidget(BuildPictureGroup());
    layout->addWidget(BuildTextGroup());
    layout->addWidget(BuildSpacingGroup());
    layout->addLayout(dlgkit::OkCancelRow(this));
}

QWidget* CWaterMarkSetDlg::BuildTypeRow()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The control ids double as button ids. Open adds the stored type to IDC_NONE and accept
    // subtracts it again, so the ids have to follow IDC_NONE in the order of the type numbers.
    m_type = new QButtonGroup(this);
    const QList<std::pair<int, const char*>> radios = {
        {IDC_NONE, "无水印(&N)"}, {IDC_PICTURE, "图片水印(&I)"}, {IDC_TEXT_TYPE, "文字水印(&X)"}};
    for (const auto& [id, text] : radios) {
        auto* radio = dlgkit::Named(new QRadioButton(QString::fromUtf8(text)), id);
        m_type->addButton(radio, id);
        layout->addWidget(radio);
    }
    // idClicked reports user clicks but not setChecked, so Open calls UpdateEnabling itself at the
    // end.
    connect(m_type, &QButtonGroup::idClicked, this, &CWaterMarkSetDlg::UpdateEnabling);
    return row;
}

QWidget* CWaterMarkSetDlg::BuildPictureGroup()
{
    auto* group = new QGroupBox;
    auto* grid = new QGridLayout(group);
    auto* select = Add(m_picture, dlgkit::Button(QStringLiteral("选择图片(&P)..."), IDC_SELECT_PICTURE));
    connect(select, &QPushButton::clicked, this, &CWaterMarkSetDlg::OnSelectPicture);
    m_path = Add(m_picture, dlgkit::Named(new QLabel, IDC_PATH));
    m_scale = Add(m_picture, dlgkit::Named(new QComboBox, IDC_SCALE));
    m_scale->setEditable(true);
    m_washout = Add(m_picture, dlgkit::Named(new QCheckBox(QStringLiteral("冲蚀(&W)")), IDC_WASHOUT));
    grid->addWidget(select, 0, 0);
    grid->addWidget(m_path, 0, 1, 1, 3);
    // The label joins the picture group too, so it is greyed together with the scale box. That box
    // must exist first, because it is passed in as the buddy.
    grid->addWidget(Add(m_picture, dlgkit::Named(dlgkit::BuddyLabel(QStringLiteral("缩放(&L):"), m_scale), 1052)), 1, 0);
    grid->addWidget(m_scale, 1, 1);
    grid->addWidget(m_washout, 1, 2);
    return group;
}

QWidget* CWaterMarkSetDlg::BuildTextGroup()
{
    auto* group = new QGroupBox;
    auto* grid = new QGridLayout(group);
    // Creates a label in column 0, ties it to its control and adds it to the text group. The
    // control has to exist already, which is why the controls are made before the rows are laid
    // out.
    auto label = [&](const char* text, int id, int row, QWidget* buddy) {
        grid->addWidget(Add(m_text, dlgkit::Named(dlgkit::BuddyLabel(QString::fromUtf8(text), buddy), id)), row, 0);
    };
    m_textCombo = Add(m_text, dlgkit::Named(new QComboBox, IDC_TEXT));
    m_textCombo->setEditable(true);
    m_textCombo->setInsertPolicy(QComboBox::InsertAlphabetically);
    m_font = Add(m_text, dlgkit::Named(new QFontComboBox, IDC_FONT));
    m_size = Add(m_text, dlgkit::Named(new QComboBox, IDC_SIZE));
    m_size->setEditable(true);
    // This signal also fires when the program changes the text, and UpdateEnabling uses m_tile,
    // which BuildSpacingGroup creates later. The sizes are therefore added in Open and not here,
    // where the first item would set off the slot too early.
    connect(m_size, &QComboBox::currentTextChanged, this, &CWaterMarkSetDlg::UpdateEnabling);
    m_sizeUnit = Add(m_text, dlgkit::Named(new QLabel(QStringLiteral("MM")), IDC_SIZE_UNIT));
    m_color = Add(m_text, dlgkit::Named(new QPushButton, IDC_COLOR));
    connect(m_color, &QPushButton::clicked, this, &CWaterMarkSetDlg::OnColor);
    m_transparent = Add(m_text, dlgkit::Named(new QCheckBox(QStringLiteral("半透明(&E)")), IDC_TRANSPARENT));
    // The two layout buttons exclude each other because they share this group box as parent.
    m_diagonal = Add(m_text, dlgkit::Named(new QRadioButton(QStringLiteral("斜式(&D)")), IDC_DIAGONAL));
    m_horizontal = Add(m_text, dlgkit::Named(new QRadioButton(QStringLiteral("水平(&H)")), IDC_HORIZONTAL));
    label("文字(&T):", 1059, 0, m_textCombo);
    grid->addWidget(m_textCombo, 0, 1, 1, 3);
    label("字体(&F):", 1060, 1, m_font);
    grid->addWidget(m_font, 1, 1, 1, 3);
    label("尺寸(&S):", 1061, 2, m_size);
    grid->addWidget(m_size, 2, 1);
    grid->addWidget(m_sizeUnit, 2, 2);
    label("颜色(&C):", 1062, 3, m_color);
    grid->addWidget(m_color, 3, 1);
    grid->addWidget(m_transparent, 3, 2);
    label("版式:", 1063, 4, m_diagonal);
    grid->addWidget(m_diagonal, 4, 1);
    grid->addWidget(m_horizontal, 4, 2);
    return group;
}

QWidget* CWaterMarkSetDlg::BuildSpacingGroup()
{
    auto* group = new QGroupBox;
    auto* grid = new QGridLayout(group);
    m_tile = dlgkit::Named(new QCheckBox(QStringLiteral("平铺(&F)")), IDC_TILE);
    // toggled also fires for setChecked, so the spacing controls follow the box however it
    // changes.
    connect(m_tile, &QCheckBox::toggled, this, &CWaterMarkSetDlg::UpdateEnabling);
    grid->addWidget(m_tile, 0, 0);
    BuildSpacing(m_row, {1069, IDC_ROW_MODE, 1070, IDC_ROW_VALUE, IDC_ROW_SPIN}, group, 1);
    BuildSpacing(m_column, {1074, IDC_COLUMN_MODE, 1075, IDC_COLUMN_VALUE, IDC_COLUMN_SPIN}, group, 2);
    return group;
}

// ids: mode label, mode list, value label, value box, up-down.
void CWaterMarkSetDlg::BuildSpacing(Spacing& spacing, const QList<int>& ids, QWidget* group, int row)
{
    // Relies on the caller having given the group a QGridLayout; the cast is not checked.
    auto* grid = static_cast<QGridLayout*>(group->layout());
    const bool rows = ids[1] == IDC_ROW_MODE;
    auto* modeLabel = new QLabel(rows ? QStringLiteral("行距(&H)") : QStringLiteral("列距(&V)"));
    auto* valueLabel = new QLabel(rows ? QStringLiteral("设置值(&A)") : QStringLiteral("设置值(&B)"));
    spacing.mode = dlgkit::Named(new QComboBox, ids[1]);
    // The index in this list is the stored mode number and is compared with kFixed and kMultiple,
    // so the order of the items must not change.
    spacing.mode->addItems({CResourceString(40022, "单倍行距"), CResourceString(40023, "1.5倍行距"),
                            CResourceString(40024, "2倍行距"), CResourceString(40025, "固定值"),
                            CResourceString(40026, "多倍行距")});
    spacing.value = dlgkit::Named(new QLineEdit, ids[3]);
    QWidget* arrows = dlgkit::UpDown(ids[4], spacing.up, spacing.down);
    // The handlers hold a reference to spacing, so it must live as long as the dialog, as m_row
    // and m_column do. activated reports user choices only; when OnStep or OnTyped changes the
    // mode, OnModeChosen does not run and the value is not reset.
    connect(spacing.mode, &QComboBox::activated, this, [this, &spacing] { OnModeChosen(spacing); });
    connect(spacing.up, &QToolButton::clicked, this, [this, &spacing] { OnStep(spacing, +1); });
    connect(spacing.down, &QToolButton::clicked, this, [this, &spacing] { OnStep(spacing, -1); });
    // textEdited ignores setText, so a value written by the arrows or by Open does not count as
    // typed.
    connect(spacing.value, &QLineEdit::textEdited, this, [this, &spacing] { OnTyped(spacing); });
    dlgkit::Named(modeLabel, ids[0])->setBuddy(spacing.mode);
    dlgkit::Named(valueLabel, ids[2])->setBuddy(spacing.value);
    m_spacing << modeLabel << spacing.mode << valueLabel << spacing.value << arrows;
    grid->addWidget(modeLabel, row, 0);
    grid->addWidget(spacing.mode, row, 1);
    grid->addWidget(valueLabel, row, 2);
    grid->addWidget(spacing.value, row, 3);
    grid->addWidget(arrows, row, 4);
}

// ---- opening -----------------------------------------------------------------------------------------------

void CWaterMarkSetDlg::Open()
{
    m_tile->setChecked(m_config.m_bTile);
    // A stored type without a button leaves all three unchecked; accept then keeps the stored
    // type.
    if (QAbstractButton* radio = m_type->button(IDC_NONE + m_config.m_nWaterMarkType))
        radio->setChecked(true);
    SetPicture(m_config.m_strPictureFile);
    m_scale->addItems({CResourceString(40017, "自动"), "300%", "200%", "100%", "50%"});
    // The text is set after the items, since adding the first item to an empty combo box selects
    // it. A scale of 150 shows as "150%", and 0 or less as automatic.
    m_scale->setEditText(m_config.m_nPictureScale > 0 ? QString::asprintf("%d%%", m_config.m_nPictureScale)
                                                       : CResourceString(40017, "自动").Text());
    m_washout->setChecked(m_config.m_bWashout);
    m_textCombo->addItems({CResourceString(40019, "公司绝密"), CResourceString(40020, "审阅样本"),
                           CResourceString(40021, "禁止带出")});
    // The texts come from resources, so they are sorted once they are loaded. Sorting comes before
    // the stored text is put into the edit field.
    m_textCombo->model()->sort(0);
    m_textCombo->setEditText(m_config.m_strText);
    m_font->setEditText(m_config.m_strFontName);
    m_sizeUnit->setText(m_millimetres ? QStringLiteral("mm") : QStringLiteral("inch"));
    m_size->addItem(kAutomatic);
    m_size->addItems(m_millimetres ? QStringList{"10", "15", "20", "30"} : QStringList{"0.3", "0.5", "0.8", "1"});
    // Size is shown like the printf of the stored tenths ("%.0lf" of mm, "%.2f" of inches).
    m_sizeShown = m_config.m_nTextSize <= 0 ? kAutomatic
                : m_millimetres             ? QString::asprintf("%.0f", m_config.m_nTextSize / 10.0)
                                            : QString::asprintf("%.2f", m_config.m_nTextSize / 254.0);
    m_size->setEditText(m_sizeShown);
    m_crTextColor = m_config.m_crTextColor;
    ShowColor();
    m_transparent->setChecked(m_config.m_nTransparency > 0);
    (m_config.m_nAngle > 0 ? m_diagonal : m_horizontal)->setChecked(true);
    OpenSpacing(m_row, m_config.m_nRowSpacingMode, m_config.m_strRowSpacing);
    OpenSpacing(m_column, m_config.m_nColumnSpacingMode, m_config.m_strColumnSpacing);
    UpdateEnabling();
}

void CWaterMarkSetDlg::OpenSpacing(Spacing& spacing, int mode, const QString& text)
{
    // A mode outside the list selects nothing, which the combo box reports as index -1.
    spacing.mode->setCurrentIndex(mode >= 0 && mode < spacing.mode->count() ? mode : -1);
    // The mode, the stored text and, at the end, the shown text are remembered so that TakeSpacing
    // can tell whether the user changed anything.
    spacing.openedMode = spacing.mode->currentIndex();
    spacing.stored = text;
    if (mode == kFixed || mode == kMultiple) {
        const bool inches = mode == kFixed && !m_millimetres;
        // A fixed spacing is stored in millimetres, so 50.8 shows as 2.00 in inches. A multiple is
        // a plain factor and is shown as stored.
        const QString value = inches ? Fixed2(LeadingNumber(text) / kMmPerInch) : text;
        // The arrows count in quarter steps, so a value of 12 gives position 48. The value is
        // limited to 132, position 528, and a value of 0 starts at position 1, the smallest step.
        spacing.position = std::max(4 * std::clamp(TruncatedInt(LeadingNumber(value)), 0, kMaxPosition / 4), 1);
        spacing.value->setText(mode == kFixed ? value + m_strUnitSuffix : value);
    }
    spacing.shown = spacing.value->text();
}

// Picture controls with the picture type, text controls with the text type; tiling needs a text size, and
// the spacings need tiling.
void CWaterMarkSetDlg::UpdateEnabling()
{
    const int type = m_type->checkedId();
    const bool text = type == IDC_TEXT_TYPE;
    // Tiling needs the text type and a size other than automatic. Greying the tile box does not
    // uncheck it, so its state returns when it is enabled again and accept stores it in the
    // meantime.
    const bool sized = text && m_size->currentText() != kAutomatic;
    EnableAll(m_picture, type == IDC_PICTURE);
    EnableAll(m_text, text);
    m_tile->setEnabled(sized);
    EnableAll(m_spacing, sized && m_tile->isChecked());
}

// ---- user actions ------------------------------------------------------------------------------------------

void CWaterMarkSetDlg::OnSelectPicture()
{
    const QString path = QFileDialog::getOpenFileName(this, QString(), PictureFolder(m_strPictureFile),
                                                      PictureFilter());
    // Cancelling the file dialog returns an empty path, which leaves the current picture in place.
    if (!path.isEmpty())
        SetPicture(path);
}

void CWaterMarkSetDlg::OnColor()
{
    const QColor color = QColorDialog::getColor(FromColorRef(m_crTextColor), this);
    // An invalid colour means the dialog was cancelled; the old colour stays.
    if (!color.isValid())
        return;
    m_crTextColor = ToColorRef(color);
    ShowColor();
}

void CWaterMarkSetDlg::ShowColor()
{
    QPixmap swatch(48, 14);
    swatch.fill(FromColorRef(m_crTextColor));
    m_color->setIcon(swatch);
    m_color->setIconSize(swatch.size());
}

QString CWaterMarkSetDlg::ShowValue(const Spacing& spacing, double value) const
{
    // In fixed mode the unit follows after a single space, giving " 3.00 mm". That ending has to
    // equal m_strUnitSuffix, because TakeSpacing removes exactly that text.
    return spacing.mode->currentIndex() == kFixed ? QString::asprintf("%5.2f %s", value, qPrintable(m_strUnitSuffix.trimmed()))
                                                  : Fixed2(value);
}

void CWaterMarkSetDlg::OnModeChosen(Spacing& spacing)
{
    const int mode = spacing.mode->currentIndex();
    if (mode == kFixed || mode == kMultiple) {
        // Position 12 is 3.0 in quarter steps, so the first step up leads to 3.25.
        spacing.position = 12;
        spacing.value->setText(ShowValue(spacing, 3.0));
    } else {
        // The remaining modes say everything by themselves, so they carry no value.
        spacing.value->clear();
    }
}

// An arrow moves the value by a quarter: a typed number from where it was typed, else from the arrows'
// position. Without a value mode the spacing becomes a multiple.
void CWaterMarkSetDlg::OnStep(Spacing& spacing, int delta)
{
    const int mode = spacing.mode->currentIndex();
    // Moves to the multiple mode and goes on below, counting from the position the arrows last
    // had.
    if (mode != kFixed && mode != kMultiple)
        spacing.mode->setCurrentIndex(kMultiple);
    else if (spacing.typed) {
        // A typed number is cut to its whole part before the quarter is added or taken away: "7"
        // and the up arrow give 7.25. The result stays between 0.25 and 132.
        const double value = std::clamp(double(TruncatedInt(LeadingNumber(spacing.value->text()))) + delta * 0.25, 0.25,
                                        kMaxPosition / 4.0);
        spacing.typed = false;
        // The value is a whole number of quarters, which a double holds exactly, so the conversion
        // loses nothing: 7.25 becomes position 29. The return below keeps the step from being
        // added a second time.
        spacing.position = int(value * 4);
        spacing.value->setText(ShowValue(spacing, value));
        return;
    }
    // One step up from position 12 gives 13, shown as 3.25. The lower limit of 1 keeps the value
    // at 0.25 or more.
    spacing.position = std::clamp(spacing.position + delta, 1, kMaxPosition);
    spacing.value->setText(ShowValue(spacing, spacing.position * 0.25));
}

void CWaterMarkSetDlg::OnTyped(Spacing& spacing)
{
    // From now on OnStep starts at the typed number instead of the old position. Typing in a mode
    // without a value turns it into a multiple; a fixed spacing stays fixed.
    spacing.typed = true;
    if (spacing.mode->currentIndex() != kFixed)
        spacing.mode->setCurrentIndex(kMultiple);
}

// ---- closing -----------------------------------------------------------------------------------------------

std::optional<int> CWaterMarkSetDlg::TakeSize() const
{
    // Returns 0 for automatic and otherwise the size in stored units. An empty result makes accept
    // refuse the input.
    const QString text = m_size->currentText();
    if (text == kAutomatic)
        return 0;
    // A size left as it opened keeps its stored value (inches are shown rounded).
    if (text == m_sizeShown)
        return m_config.m_nTextSize;
    return outputopt::WaterMarkTextSize(LeadingNumber(text), m_millimetres);
}

QString CWaterMarkSetDlg::TakeSpacing(const Spacing& spacing) const
{
    // The steps build on each other: an untouched value returns at once, then the unit is removed,
    // the text checked, and inches are converted. With 50 stored in millimetres the box shows 1.97
    // inch, which would convert back to 50.04, so the first step avoids that drift.
    const int mode = spacing.mode->currentIndex();
    QString text = spacing.value->text();
    // A value left as it opened keeps its stored text (a fixed value in inches is shown rounded).
    if (mode == spacing.openedMode && text == spacing.shown && DigitsAndPoints(spacing.stored.trimmed()))
        return spacing.stored.trimmed();
    // Comes before the digit test, which the letters of the unit would fail.
    if (mode == kFixed && text.endsWith(m_strUnitSuffix))
        text.chop(m_strUnitSuffix.size());
    text = text.trimmed();
    // Text with other characters, such as "-5", is replaced by a default for its mode. An empty
    // text passes and is returned as it is in the modes that have no value.
    if (!DigitsAndPoints(text))
        text = mode == kFixed ? QStringLiteral("12") : Fixed2(3.0);
    // Fixed spacings are stored in millimetres whatever the display unit: 2 inches are stored as
    // 50.80.
    if (mode == kFixed && !m_millimetres)
        return Fixed2(LeadingNumber(text) * kMmPerInch);
    return text;
}

void CWaterMarkSetDlg::accept()
{
    // Checked before anything is written to m_config, so a refused size leaves the configuration
    // as it was and the dialog open for correction.
    const std::optional<int> size = TakeSize();
    if (!size) {  // a size no page holds
        sys::prompts().messageBox(outputopt::WaterMarkTextSizeText(), QString(), sys::MB_OK | sys::MB_ICONWARNING);
        return;
    }
    // checkedId is -1 when no button is checked; the stored type then stays.
    if (m_type->checkedId() >= IDC_NONE)
        m_config.m_nWaterMarkType = m_type->checkedId() - IDC_NONE;
    m_config.m_strPictureFile = m_strPictureFile;
    const QString scale = m_scale->currentText();
    // Automatic is stored as 0, the value Open shows as automatic again. "150%" is read as 150
    // once the sign is replaced by a space, and a negative number becomes 0.
    m_config.m_nPictureScale = scale == kAutomatic ? 0 : std::max(0, TruncatedInt(LeadingNumber(QString(scale).replace(u'%', u' '))));
    m_config.m_bWashout = m_washout->isChecked() ? 1 : 0;
    m_config.m_strText = m_textCombo->currentText();
    m_config.m_strFontName = m_font->currentText();
    m_config.m_nTextSize = *size;
    m_config.m_crTextColor = m_crTextColor;
    // Transparency and angle are reduced to two states each. Open checks the box for a value above
    // 0, and a checked box is stored as 76; the angle likewise becomes 450 or 0.
    m_config.m_nTransparency = m_transparent->isChecked() ? 76 : 0;
    m_config.m_nAngle = m_diagonal->isChecked() ? 450 : 0;
    m_config.m_bTile = m_tile->isChecked() ? 1 : 0;
    m_config.m_strRowSpacing = TakeSpacing(m_row);
    // The list index is the stored mode number, the counterpart of the selection made in
    // OpenSpacing.
    m_config.m_nRowSpacingMode = m_row.mode->currentIndex();
    m_config.m_strColumnSpacing = TakeSpacing(m_column);
    m_config.m_nColumnSpacingMode = m_column.mode->currentIndex();
    // Closes the dialog after the last field is written, so a caller that sees it accepted finds
    // the configuration complete.
    QDialog::accept();
}

// Edits the watermark part of the main user preference directly and takes its own dialog id; the
// controls and the handling are those of the base dialog.
CCurWaterMarkSetDlg::CCurWaterMarkSetDlg(QWidget* parent)
    : CWaterMarkSetDlg(MainUserPreference::m_cPrintSettingConfig.m_cWaterMarkConfig, IDD_CUR, parent)
{
}
