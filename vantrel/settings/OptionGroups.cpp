/*
 * Builds the reusable groups of the print and PDF settings and moves values between their controls
 * and the settings objects. A constructor builds and connects the controls, Load shows a
 * configuration, SetUnit converts the lengths shown, and Store or Values reads the controls back.
 * Lengths pass through CLengthEdit, so untouched fields return their stored tenths of a
 * millimetre. The inset fields are handed in from outside and sit in one group at a time:
 * PlaceInsets fetches them, and their lengths are read and written by functions of their own.
 */
#include "vantrel/settings/OptionGroups.h"

#include "platform/framework/ResourceString.h"
#include "platform/system/Folders.h"
#include "platform/system/Prompt.h"
#include "vantrel/settings/DialogKit.h"
#include "vantrel/settings/OutputOptions.h"
#include "vantrel/settings/PdfPaperSizes.h"
#include "vantrel/settings/PltOutputSetingsDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using namespace outputopt;

namespace {

// Margins a page can hold, or the message that refuses them and false.
bool MarginsFitOrSay(const SideLengths& margins)
{
    if (outputopt::MarginsFit(margins.top, margins.bottom, margins.left, margins.right))
        return true;
    sys::prompts().messageBox(outputopt::MarginsTooLargeText(), QString(), sys::MB_OK | sys::MB_ICONWARNING);
    return false;
}

QRadioButton* Radio(const char* text, int id) { return dlgkit::Named(new QRadioButton(QString::fromUtf8(text)), id); }

QCheckBox* Check(const char* text, int id) { return dlgkit::Named(new QCheckBox(QString::fromUtf8(text)), id); }

// An id of 0 gives a label without a control id.
QLabel* UnitLabel(int id)
{
    auto* label = new QLabel;
    return id ? dlgkit::Named(label, id) : label;
}

// A number field is as wide as its numbers, never as wide as its group.
constexpr int kNumberFieldWidth = 40;

// Gaps are kept in whole millimetres but CLengthEdit works in tenths: a gap of 5 mm is held as 50,
// and CPrintLayoutGroup::Store divides by 10 again.
int GapRule(double typed, bool mm) { return Gap(typed, mm) * 10; }

int MaxLengthRule(double typed, bool mm) { return MaxLayoutLength(typed, mm) * 10; }

}  // namespace

QString UnitText(bool mm) { return mm ? QStringLiteral("mm") : QStringLiteral("inch"); }

// ---- units -----------------------------------------------------------------------------------------------

CUnitButtons::CUnitButtons(std::function<void(bool mm)> onChosen)
    : m_mm(Radio("公制", IDC_MM)), m_inch(Radio("英制", IDC_INCH))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_mm);
    layout->addWidget(m_inch);
    // clicked comes from the user only, unlike toggled, so Show can set a button without calling
    // onChosen.
    connect(m_mm, &QRadioButton::clicked, this, [onChosen] { onChosen(true); });
    connect(m_inch, &QRadioButton::clicked, this, [onChosen] { onChosen(false); });
}

void CUnitButtons::Show(bool mm) { (mm ? m_mm : m_inch)->setChecked(true); }

// ---- colour, quality, precision, line width ---------------------------------------------------------------

CRenderOptionsGroup::CRenderOptionsGroup(const RenderIds& ids)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(BuildColour(ids), 0, 0);
    grid->addWidget(BuildQuality(ids), 0, 1);
    grid->addWidget(BuildPrecision(ids), 1, 0);
    grid->addWidget(BuildLineWidth(ids), 1, 1);
}

QGroupBox* CRenderOptionsGroup::BuildColour(const RenderIds& ids)
{
    auto* box = new QGroupBox(QStringLiteral("颜色"));
    auto* layout = new QVBoxLayout(box);
    const char* texts[] = {"黑白模式", "彩色模式", "灰度模式"};
    for (int mode = 0; mode < 3; ++mode) {
        m_colour[mode] = Radio(texts[mode], ids.colour[mode]);
        layout->addWidget(m_colour[mode]);
        // The button's index is the stored colour mode, so the order of the texts is tied to the
        // values in the configuration.
        connect(m_colour[mode], &QRadioButton::clicked, this, [this, mode] { m_options.colourMode = mode; });
    }
    return box;
}

QGroupBox* CRenderOptionsGroup::BuildQuality(const RenderIds& ids)
{
    auto* box = new QGroupBox(QStringLiteral("打印质量"));
    auto* layout = new QVBoxLayout(box);
    m_quality = dlgkit::Named(new QComboBox, ids.quality);
    // The index of an item is the stored quality, so the order matters. Nothing is connected here:
    // Values asks the combo box when the options are collected.
    m_quality->addItems({QStringLiteral("最佳打印效果(增强)"), QStringLiteral("正常模式打印(终稿)"),
                         QStringLiteral("快速打印输出(草图)")});
    layout->addWidget(m_quality);
    layout->addStretch();
    return box;
}

QGroupBox* CRenderOptionsGroup::BuildPrecision(const RenderIds& ids)
{
    auto* box = new QGroupBox(QStringLiteral("打印精度"));
    auto* layout = new QHBoxLayout(box);
    const char* texts[] = {"高", "中", "低"};
    // kHigh to kLow index the texts, the ids and the buttons alike, so they must run from 0 to 2
    // in this order.
    for (int button = kHigh; button <= kLow; ++button) {
        m_precision[button] = Radio(texts[button], ids.precision[button]);
        layout->addWidget(m_precision[button]);
        connect(m_precision[button], &QRadioButton::clicked, this, [this, button] {
            // A click replaces the precision by the button's own value. Until then a loaded value
            // that lies between the buttons' values is kept, although one of the buttons shows as
            // checked.
            m_options.precision = PrecisionValue(Precision(button));
            ShowPrecision();
        });
    }
    m_step = dlgkit::Named(new QLabel, ids.step);
    layout->addWidget(m_step);
    return box;
}

QGroupBox* CRenderOptionsGroup::BuildLineWidth(const RenderIds& ids)
{
    auto* box = new QGroupBox(QStringLiteral("线宽"));
    auto* grid = new QGridLayout(box);
    m_automatic = Radio("自动线宽", ids.lineWidth[0]);
    m_fixed = Radio("固定线宽系数:", ids.lineWidth[1]);
    m_factor = dlgkit::Named(new QLineEdit, ids.lineWidth[2]);
    m_factor->setMinimumWidth(dlgkit::DluX(kNumberFieldWidth) / 2);
    m_slider = dlgkit::Named(new QSlider(Qt::Horizontal), ids.lineWidth[3]);
    m_slider->setRange(1, 100);
    grid->addWidget(m_automatic, 0, 0, 1, 2);
    grid->addWidget(m_fixed, 1, 0);
    grid->addWidget(m_factor, 1, 1);
    grid->addWidget(m_slider, 2, 0, 1, 2);
    // The single number lineWidth carries both the mode and the factor: Automatic and Fixed turn
    // it into its counterpart in the other mode, and OpeningLineWidth splits it again for display.
    connect(m_automatic, &QRadioButton::clicked, this, [this] {
        m_options.lineWidth = Automatic(m_options.lineWidth);
        ShowLineWidth(true);
    });
    connect(m_fixed, &QRadioButton::clicked, this, [this] {
        m_options.lineWidth = Fixed(m_options.lineWidth);
        ShowLineWidth(false);
    });
    // setText does not emit textEdited, so the text written here is not read back as a typed
    // factor.
    connect(m_slider, &QSlider::valueChanged, this, [this](int position) {
        m_options.lineWidth = position;
        m_factor->setText(LineWidthText(position));
    });
    // Typing sets the value but leaves the slider where it is; moving it would fire valueChanged
    // and rewrite the text while the user types.
    connect(m_factor, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_options.lineWidth = LineWidthFromText(LeadingNumber(text)); });
    return box;
}

void CRenderOptionsGroup::ShowLineWidth(bool automatic)
{
    (automatic ? m_automatic : m_fixed)->setChecked(true);
    m_factor->setEnabled(!automatic);
    m_slider->setEnabled(!automatic);
}

void CRenderOptionsGroup::ShowPrecision()
{
    m_precision[OpeningPrecision(m_options.precision)]->setChecked(true);
    m_step->setText(PrecisionStepText(m_options.precision, m_mm));
}

void CRenderOptionsGroup::Load(const RenderOptions& options, bool mm)
{
    m_options = options;
    // The opening values serve as indexes into the colour buttons and the quality box, so they are
    // brought into range before use. The precision is held to 10 to 50: a stored 60 opens as 50.
    m_options.colourMode = OpeningColourMode(options.colourMode);
    m_options.quality = OpeningQuality(options.quality);
    m_options.precision = std::clamp(options.precision, 10, 50);
    m_mm = mm;
    m_colour[m_options.colourMode]->setChecked(true);
    m_quality->setCurrentIndex(m_options.quality);
    const LineWidthView width = OpeningLineWidth(options.lineWidth);
    {
        // Without the blocker setValue would run the valueChanged handler, which would overwrite
        // the loaded lineWidth with the slider's position and so lose an automatic width.
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(width.slider);
    }
    m_factor->setText(width.text);
    ShowLineWidth(width.automatic);
    ShowPrecision();
}

void CRenderOptionsGroup::SetUnit(bool mm)
{
    m_mm = mm;
    ShowPrecision();
}

RenderOptions CRenderOptionsGroup::Values() const
{
    RenderOptions options = m_options;
    // With no quality selected the index is -1, and the loaded quality is kept.
    if (m_quality->currentIndex() >= 0)
        options.quality = m_quality->currentIndex();
    return options;
}

// ---- four lengths ------------------------------------------------------------------------------------------

CSideLengthFields::CSideLengthFields(std::array<int, 4> ids, LengthFormat format, CLengthEdit::StoreRule store,
                                     bool unitLabels)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    const char* labels[] = {"上:", "下:", "左:", "右:"};
    // Top, bottom, left, right is the order of the ids, the labels, the values in Show and the
    // result of Stored; all four must change together.
    for (int side = 0; side < 4; ++side) {
        m_fields[side] = new CLengthEdit(ids[side], format, store);
        // A unit label's id is its field's id plus 1.
        m_units[side] = UnitLabel(unitLabels ? ids[side] + 1 : 0);
        // Two sides share a row, each taking three columns for label, field and unit: side 3
        // (right) gives row 3 / 2 = 1 and column 3 % 2 * 3 = 3.
        const int row = side / 2, column = side % 2 * 3;
        grid->addWidget(new QLabel(QString::fromUtf8(labels[side])), row, column);
        grid->addWidget(m_fields[side], row, column + 1);
        grid->addWidget(m_units[side], row, column + 2);
    }
}

void CSideLengthFields::Show(const SideLengths& lengths, bool mm)
{
    const int values[] = {lengths.top, lengths.bottom, lengths.left, lengths.right};
    for (int side = 0; side < 4; ++side) {
        m_fields[side]->Show(values[side], mm);
        m_units[side]->setText(UnitText(mm));
    }
}

void CSideLengthFields::SetUnit(bool mm)
{
    // A unit change makes a typed text the field's remembered value, past its store rule: 10 typed
    // in millimetres is taken as 100 tenths and shown as 0.39 inch, and Stored then gives 100.
    for (int side = 0; side < 4; ++side) {
        m_fields[side]->SetUnit(mm);
        m_units[side]->setText(UnitText(mm));
    }
}

SideLengths CSideLengthFields::Stored() const
{
    return {m_fields[0]->Stored(), m_fields[1]->Stored(), m_fields[2]->Stored(), m_fields[3]->Stored()};
}

// Show and SetUnit treat the four fields alike, so the first one speaks for all.
bool CSideLengthFields::Millimetres() const { return m_fields[0]->Millimetres(); }

// The inset lengths travel through this function and PutPrintInsets, because CPrintMarginGroup
// loads and stores only the check box that goes with them.
SideLengths PrintInsetsOf(const CPrintSettingConfig& p) { return {p.m_nTrimTop, p.m_nTrimBottom, p.m_nTrimLeft, p.m_nTrimRight}; }

void PutPrintInsets(const SideLengths& s, CPrintSettingConfig& p)
{
    p.m_nTrimTop = s.top;
    p.m_nTrimBottom = s.bottom;
    p.m_nTrimLeft = s.left;
    p.m_nTrimRight = s.right;
}

// The PDF counterpart: CPdfLayoutGroup likewise handles only the inset's check box and leaves the
// four lengths to this pair of functions.
SideLengths PdfInsetsOf(const CPdfConvertConfig& p)
{
    return {p.m_nPdfTrimTop, p.m_nPdfTrimBottom, p.m_nPdfTrimLeft, p.m_nPdfTrimRight};
}

void PutPdfInsets(const SideLengths& s, CPdfConvertConfig& p)
{
    p.m_nPdfTrimTop = s.top;
    p.m_nPdfTrimBottom = s.bottom;
    p.m_nPdfTrimLeft = s.left;
    p.m_nPdfTrimRight = s.right;
}

// ---- print layout ------------------------------------------------------------------------------------------

CPrintLayoutGroup::CPrintLayoutGroup(bool withMaxLength) : QGroupBox(QStringLiteral("排版"))
{
    dlgkit::Named(this, 1171);
    auto* grid = new QGridLayout(this);
    int row = 0;
    // The length field, its unit and its note are created only here, so Load, SetUnit and Store
    // test m_maxLength before they touch them.
    if (withMaxLength) {
        m_maxLength = new CLengthEdit(1516, LengthFormat{0, 2}, &MaxLengthRule);
        m_maxLength->setMaximumWidth(dlgkit::DluX(kNumberFieldWidth));
        m_maxUnit = UnitLabel(1517);
        m_maxNote = UnitLabel(1518);
        grid->addWidget(new QLabel(QStringLiteral("最大拼图长度：")), row, 0);
        grid->addWidget(m_maxLength, row, 1);
        grid->addWidget(m_maxUnit, row++, 2);
        grid->addWidget(m_maxNote, row++, 0, 1, 3);
    }
    m_shrink = Check("图纸超出纸张时自动缩小", 1172);
    grid->addWidget(m_shrink, row++, 0, 1, 3);
    m_horzUnit = UnitLabel(1177);
    m_vertUnit = UnitLabel(1180);
    grid->addWidget(new QLabel(QStringLiteral("图纸间水平间距：")), row, 0);
    grid->addWidget(BuildGap(1175, 1176, m_horzGap), row, 1);
    grid->addWidget(m_horzUnit, row++, 2);
    grid->addWidget(new QLabel(QStringLiteral("图纸间垂直间距：")), row, 0);
    grid->addWidget(BuildGap(1178, 1179, m_vertGap), row, 1);
    grid->addWidget(m_vertUnit, row++, 2);
    // The fields keep their width and their rows their height; the room left stays empty.
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(row, 1);
}

QWidget* CPrintLayoutGroup::BuildGap(int id, int spinId, CLengthEdit*& edit)
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    edit = new CLengthEdit(id, lengthformat::kGap, &GapRule);
    edit->setMaximumWidth(dlgkit::DluX(kNumberFieldWidth));
    // Lets through digits with at most one point, so neither a sign nor an exponent can be typed.
    // An empty field is allowed and reads as 0.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*")), edit));
    QToolButton *up, *down;
    row->addWidget(edit);
    row->addWidget(dlgkit::UpDown(spinId, up, down));
    CLengthEdit* gap = edit;
    connect(up, &QToolButton::clicked, this, [this, gap] { Step(gap, true); });
    connect(down, &QToolButton::clicked, this, [this, gap] { Step(gap, false); });
    return box;
}

void CPrintLayoutGroup::Step(CLengthEdit* gap, bool up)
{
    // Steps from the text as it stands, typed or shown. The new text counts as edited and is
    // stored by GapRule, unless the steps lead back to the text last shown, which gives the stored
    // value again.
    const double shown = LeadingNumber(gap->text());
    if (gap->Millimetres())
        gap->setText(QString::number(std::clamp(Gap(shown, true) + (up ? 1 : -1), 0, kMaxGap)));
    else
        gap->setText(QString::number(GapSpinStep(shown, up), 'f', 2));
}

void CPrintLayoutGroup::Load(const CPrintSettingConfig& print, bool mm)
{
    // The configuration keeps this length as a double in millimetres, so it is limited first and
    // then turned into the tenths the field works with.
    if (m_maxLength)
        m_maxLength->Show(TruncatedInt(std::clamp(print.m_dMaxJoinLength, 0.0, double(kMaxLayoutLength)) * 10), mm);
    m_shrink->setChecked(print.m_bAutoShrink != 0);
    m_horzGap->Show(print.m_nHorzGap * 10, mm);
    m_vertGap->Show(print.m_nVertGap * 10, mm);
    // Called for the unit labels and the note; the fields were just shown, so their texts are
    // unedited and their values stay the same.
    SetUnit(mm);
}

void CPrintLayoutGroup::SetUnit(bool mm)
{
    if (m_maxLength) {
        m_maxLength->SetUnit(mm);
        m_maxUnit->setText(UnitText(mm));
        m_maxNote->setText(mm ? CResourceString(40059, "注意：长度不能超过3200 mm")
                              : CResourceString(40060, "注意：长度不能超过126 inch"));
    }
    m_horzGap->SetUnit(mm);
    m_vertGap->SetUnit(mm);
    m_horzUnit->setText(UnitText(mm));
    m_vertUnit->setText(UnitText(mm));
}

void CPrintLayoutGroup::Store(CPrintSettingConfig& print) const
{
    // Stored gives tenths of a millimetre whichever unit is shown, so the value goes through the
    // rule as millimetres, hence the true.
    if (m_maxLength)
        print.m_dMaxJoinLength = MaxLayoutLength(m_maxLength->Stored() / 10.0, true);
    print.m_bAutoShrink = m_shrink->isChecked() ? 1 : 0;
    // Limited again here, because a unit change takes a typed gap without GapRule: 0.3 inch
    // becomes 76 tenths, and the division stores 7 mm.
    print.m_nHorzGap = std::clamp(m_horzGap->Stored() / 10, 0, kMaxGap);
    print.m_nVertGap = std::clamp(m_vertGap->Stored() / 10, 0, kMaxGap);
}

// ---- the print face's margins and inset ---------------------------------------------------------------------

CPrintMarginGroup::CPrintMarginGroup(MarginIds ids, CSideLengthFields* insets, LengthFormat format)
    : m_insets(insets), m_marginButton(dlgkit::Button(QStringLiteral("附加页边距"), 1532)),
      m_insetButton(dlgkit::Button(QStringLiteral("图纸打印范围内缩"), ids.insetButton)),
      m_marginCheck(Check("使用附加页边距", 1181)), m_insetCheck(Check("图纸打印范围内缩", ids.insetCheck)),
      m_margins(new CSideLengthFields({1183, 1186, 1189, 1192}, format, &Margin)),
      m_marginPage(new QWidget), m_insetPage(new QWidget)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {m_marginButton, m_insetButton}) {
        button->setCheckable(true);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    auto* marginLayout = new QVBoxLayout(m_marginPage);
    marginLayout->addWidget(m_marginCheck);
    marginLayout->addWidget(m_margins);
    auto* insetLayout = new QVBoxLayout(m_insetPage);
    insetLayout->addWidget(m_insetCheck);
    layout->addWidget(m_marginPage);
    layout->addWidget(m_insetPage);
    // Needs the layout of m_insetPage, so it can run only after insetLayout was created.
    PlaceInsets();
    // A checkable button has already flipped itself when clicked arrives. ShowMargins sets both
    // buttons, so a click on the active one leaves it checked and exactly one page stays visible.
    connect(m_marginButton, &QPushButton::clicked, this, [this] { ShowMargins(true); });
    connect(m_insetButton, &QPushButton::clicked, this, [this] { ShowMargins(false); });
    connect(m_marginCheck, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
    connect(m_insetCheck, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
    ShowMargins(true);
}

// Tests the lengths Store would write, even while the box is off. When false comes back the user
// has already seen the message.
bool CPrintMarginGroup::MarginsFit() const { return MarginsFitOrSay(m_margins->Stored()); }

void CPrintMarginGroup::PlaceInsets()
{
    // Adding the fields to this layout makes them children of this page and takes them from the
    // group that had them. A change of parent hides a widget, so they are shown again, and
    // UpdateEnabled puts them under this group's check box.
    m_insetPage->layout()->addWidget(m_insets);
    m_insets->show();
    UpdateEnabled();
}

void CPrintMarginGroup::ShowMargins(bool margins)
{
    m_marginsShown = margins;
    m_marginButton->setChecked(margins);
    m_insetButton->setChecked(!margins);
    m_marginPage->setVisible(margins);
    m_insetPage->setVisible(!margins);
}

void CPrintMarginGroup::SetSinglePrinter(bool single)
{
    m_single = single;
    UpdateEnabled();
}

// The fields follow their box, and the boxes apply with a single printer only.
void CPrintMarginGroup::UpdateEnabled()
{
    m_marginCheck->setEnabled(m_single);
    m_insetCheck->setEnabled(m_single);
    m_margins->setEnabled(m_single && m_marginCheck->isChecked());
    // While the inset fields sit in another group, that group's box decides about them, and this
    // one must leave them alone.
    if (m_insets->parentWidget() == m_insetPage)
        m_insets->setEnabled(m_single && m_insetCheck->isChecked());
}

void CPrintMarginGroup::Load(const CPrintSettingConfig& print, bool mm)
{
    m_marginCheck->setChecked(print.m_bAdditionalMargins != 0);
    m_insetCheck->setChecked(print.m_bTrims != 0);
    m_margins->Show({print.m_nMarginTop, print.m_nMarginBottom, print.m_nMarginLeft, print.m_nMarginRight}, mm);
    // toggled stays silent when a box already had the loaded state, so the fields are brought in
    // line explicitly.
    UpdateEnabled();
}

void CPrintMarginGroup::SetUnit(bool mm) { m_margins->SetUnit(mm); }

void CPrintMarginGroup::Store(CPrintSettingConfig& print) const
{
    print.m_bAdditionalMargins = m_marginCheck->isChecked() ? 1 : 0;
    // The margins are stored even when their box is off, so the numbers are still there when it is
    // turned on again.
    const SideLengths margins = m_margins->Stored();
    print.m_nMarginTop = margins.top;
    print.m_nMarginBottom = margins.bottom;
    print.m_nMarginLeft = margins.left;
    print.m_nMarginRight = margins.right;
    print.m_bTrims = m_insetCheck->isChecked() ? 1 : 0;
}

// ---- PDF margins and inset ---------------------------------------------------------------------------------

CPdfLayoutGroup::CPdfLayoutGroup(CSideLengthFields* insets, CLengthEdit::StoreRule marginStore,
                                 LengthFormat marginFormat)
    : QGroupBox(QStringLiteral("PDF排版")), m_insets(insets), m_marginCheck(Check("页边距", 1230)),
      m_insetCheck(Check("图纸打印范围内缩", 1243)),
      m_margins(new CSideLengthFields({1232, 1235, 1238, 1241}, marginFormat, marginStore)), m_insetSlot(new QWidget)
{
    dlgkit::Named(this, 1229);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_marginCheck);
    layout->addWidget(m_margins);
    layout->addWidget(m_insetCheck);
    auto* slot = new QVBoxLayout(m_insetSlot);
    slot->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_insetSlot);
    // Adds to the layout of m_insetSlot, so that layout has to exist by now.
    PlaceInsets();
    connect(m_marginCheck, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
    connect(m_insetCheck, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
}

// Like the print group's check, it looks at the lengths whatever the state of the box, and reports
// a misfit itself.
bool CPdfLayoutGroup::MarginsFit() const { return MarginsFitOrSay(m_margins->Stored()); }

void CPdfLayoutGroup::PlaceInsets()
{
    // Fetches the inset fields as the print group does: the last group to call its PlaceInsets has
    // them, and its check box governs them from then on.
    m_insetSlot->layout()->addWidget(m_insets);
    m_insets->show();
    UpdateEnabled();
}

void CPdfLayoutGroup::UpdateEnabled()
{
    // No printer condition applies here, so the PDF boxes themselves are never disabled; only the
    // fields follow them.
    m_margins->setEnabled(m_marginCheck->isChecked());
    if (m_insets->parentWidget() == m_insetSlot)
        m_insets->setEnabled(m_insetCheck->isChecked());
}

void CPdfLayoutGroup::Load(const CPdfConvertConfig& pdf, bool mm)
{
    m_marginCheck->setChecked(pdf.m_bPdfMargins != 0);
    m_insetCheck->setChecked(pdf.m_bPdfTrims != 0);
    m_margins->Show({pdf.m_nPdfMarginTop, pdf.m_nPdfMarginBottom, pdf.m_nPdfMarginLeft, pdf.m_nPdfMarginRight}, mm);
    // Needed when neither box changes its state and so no toggled arrives.
    UpdateEnabled();
}

void CPdfLayoutGroup::SetUnit(bool mm) { m_margins->SetUnit(mm); }

void CPdfLayoutGroup::Store(CPdfConvertConfig& pdf) const
{
    pdf.m_bPdfMargins = m_marginCheck->isChecked() ? 1 : 0;
    // Written whatever the box says, so switching the margins off does not lose their lengths.
    const SideLengths margins = m_margins->Stored();
    pdf.m_nPdfMarginTop = margins.top;
    pdf.m_nPdfMarginBottom = margins.bottom;
    pdf.m_nPdfMarginLeft = margins.left;
    pdf.m_nPdfMarginRight = margins.right;
    pdf.m_bPdfTrims = m_insetCheck->isChecked() ? 1 : 0;
}

// ---- PDF page size -----------------------------------------------------------------------------------------

CPdfSizeGroup::CPdfSizeGroup()
    : QGroupBox(QStringLiteral("输出幅面")), m_specified(Radio("使用指定幅面", 1213)),
      m_original(Radio("使用图纸原始幅面", 1214)), m_sizes(dlgkit::Named(new QComboBox, 1215))
{
    dlgkit::Named(this, 1212);
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_original, 0, 0, 1, 2);
    grid->addWidget(m_specified, 1, 0);
    grid->addWidget(m_sizes, 1, 1);
    // Items are added in table order, so the combo index is also the index into PdfPaperSizes that
    // Store uses.
    for (const PdfPaperSize& row : PdfPaperSizes())
        m_sizes->addItem(QString::fromLatin1(row.text));
    connect(m_specified, &QRadioButton::toggled, m_sizes, &QWidget::setEnabled);
}

void CPdfSizeGroup::Load(const CPdfConvertConfig& pdf)
{
    (pdf.m_bSpecifiedForm ? m_specified : m_original)->setChecked(true);
    // Set directly, because toggled is not emitted when the button already was in the loaded
    // state.
    m_sizes->setEnabled(pdf.m_bSpecifiedForm != 0);
    m_sizes->setCurrentIndex(PdfPaperSizeRow(pdf.m_nFormWidth, pdf.m_nFormLength));
}

void CPdfSizeGroup::Store(CPdfConvertConfig& pdf) const
{
    pdf.m_bSpecifiedForm = m_specified->isChecked() ? 1 : 0;
    // Without a selection the index is -1 and row 0 is taken, which needs a table that is not
    // empty. The size is written even when the drawing's original size is chosen.
    const PdfPaperSize& row = PdfPaperSizes()[std::max(0, m_sizes->currentIndex())];
    pdf.m_nFormWidth = PdfSizeWidth(row);
    pdf.m_nFormLength = PdfSizeHeight(row);
}

// ---- PDF output files --------------------------------------------------------------------------------------

QPushButton* OpensFileOutput(QPushButton* button, bool pltMode, CFileOutputSettings& output)
{
    // The settings are captured by reference and must outlive the button. With the button as
    // context the connection ends when the button is destroyed.
    QObject::connect(button, &QPushButton::clicked, button, [button, pltMode, &output] {
        CPltOutputSetingsDlg(pltMode, output, button->window()).exec();
    });
    return button;
}

QPushButton* FileOutputButton(bool pltMode, CFileOutputSettings& output)
{
    return OpensFileOutput(pltMode ? dlgkit::Button(QStringLiteral("PLT文件输出设置..."), 1170)
                                   : dlgkit::Button(QStringLiteral("PDF文件输出设置..."), 1452),
                           pltMode, output);
}

QStringList FolderModeTexts()
{
    // The positions matter: ShowFolderMode treats entry 1 as a sub-folder and entries 2 and 3 as a
    // specified folder, and Load and Store convert the row through FolderModeEntry and
    // FolderModeFlags.
    return {CResourceString(40040, "原图纸文件位置保存"), CResourceString(40041, "原图纸文件位置子目录保存"),
            CResourceString(40042, "指定保存位置"), CResourceString(40912, "指定保存位置子目录保存")};
}

// An empty stored folder is shown as the documents folder; StoredFolder undoes this substitution.
QString ShownFolder(const QString& stored) { return stored.isEmpty() ? sys::folders::documents() : stored; }

QString StoredFolder(const QString& shown, const QString& stored, bool used)
{
    // An unused folder that still shows what was loaded keeps its stored form, so an empty one
    // stays empty instead of becoming the documents path. Once the folder is used or another one
    // was chosen, the shown path is stored.
    return !used && shown == ShownFolder(stored) ? stored : shown;
}

CPdfOutputGroup::CPdfOutputGroup()
    : QGroupBox(QStringLiteral("输出选项")), m_perDrawing(Radio("为每张图纸单独输出PDF文件", 1521)),
      m_perTask(Radio("整个打印任务输出为PDF", 1522)), m_folderModes(dlgkit::Named(new QListWidget, 1523)),
      m_subFolderLabel(dlgkit::Named(new QLabel(QStringLiteral("子文件夹名:")), 1514)),
      m_subFolder(dlgkit::Named(new QLineEdit, 1524)), m_browse(dlgkit::Button(QStringLiteral("指定保存位置..."), 1525)),
      m_folder(dlgkit::Named(new QLineEdit, 1526)),
      m_fileNameLabel(dlgkit::Named(new QLabel(QStringLiteral("文件名：")), 1527)),
      m_fileName(dlgkit::Named(new QComboBox, 1528)),
      m_appendTime(Check("文件名后添加当前时间(_年月日时分)", 1530)),
      m_openFolder(Check("输出完成后，自动打开输出目录", 1531))
{
    dlgkit::Named(this, 1520);
    // The folder changes only through Browse and Load, not by typing.
    m_folder->setReadOnly(true);
    m_fileName->setEditable(true);
    m_folderModes->setMaximumHeight(dlgkit::DluY(40));
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_perDrawing, 0, 0, 1, 3);
    grid->addWidget(m_folderModes, 1, 0, 1, 3);
    grid->addWidget(m_subFolderLabel, 2, 0);
    grid->addWidget(m_subFolder, 2, 1, 1, 2);
    grid->addWidget(m_browse, 3, 0);
    grid->addWidget(m_folder, 3, 1, 1, 2);
    grid->addWidget(m_perTask, 4, 0, 1, 3);
    grid->addWidget(m_fileNameLabel, 5, 0);
    grid->addWidget(m_fileName, 5, 1, 1, 2);
    grid->addWidget(m_appendTime, 6, 0, 1, 3);
    grid->addWidget(m_openFolder, 7, 0, 1, 3);
    m_folderModes->addItems(FolderModeTexts());
    connect(m_perDrawing, &QRadioButton::clicked, this, [this] { ShowPerTask(false); });
    connect(m_perTask, &QRadioButton::clicked, this, [this] { ShowPerTask(true); });
    // Fires for setCurrentRow in Load as well as for the user, and looks at the folder mode only,
    // not at the per-task choice.
    connect(m_folderModes, &QListWidget::currentRowChanged, this, [this] { ShowFolderMode(); });
    connect(m_browse, &QPushButton::clicked, this, [this] { Browse(); });
}

void CPdfOutputGroup::ShowPerTask(bool perTask)
{
    (perTask ? m_perTask : m_perDrawing)->setChecked(true);
    m_folderModes->setEnabled(!perTask);
    m_subFolder->setEnabled(!perTask);
    m_fileNameLabel->setEnabled(perTask);
    m_fileName->setEnabled(perTask);
    // One file for the whole task always offers the folder and never a sub-folder name, whatever
    // row is selected. For single drawings the selected row decides again.
    if (perTask) {
        m_subFolderLabel->hide();
        m_subFolder->hide();
        m_browse->show();
        m_folder->show();
    } else {
        ShowFolderMode();
    }
}

void CPdfOutputGroup::ShowFolderMode()
{
    // Entry 0, and -1 when no row is selected, hide both the sub-folder name and the folder.
    const int entry = m_folderModes->currentRow();
    const bool subFolder = entry == 1;
    const bool folder = entry == 2 || entry == 3;
    m_subFolderLabel->setVisible(subFolder);
    m_subFolder->setVisible(subFolder);
    m_browse->setVisible(folder);
    m_folder->setVisible(folder);
}

void CPdfOutputGroup::Browse()
{
    // A cancelled prompt gives no value, and the folder shown so far stays.
    if (const auto chosen = sys::prompts().folder(CResourceString(40061, "选择PDF文件保存路径"), m_folder->text()))
        m_folder->setText(*chosen);
}

void CPdfOutputGroup::Load(const CPdfConvertConfig& pdf)
{
    m_folderModes->setCurrentRow(FolderModeEntry(pdf.m_bSpecifiedFolder != 0, pdf.m_bSubFolder != 0));
    m_subFolder->setText(pdf.m_strSubFolderName);
    m_folder->setText(ShownFolder(pdf.m_strSpecifiedFolder));
    m_fileName->clear();
    // The list gets a single entry, the stored name or the default text in its place; Store passes
    // the text through StoredFileName on the way back.
    m_fileName->addItem(pdf.m_strTaskFileName.isEmpty() ? DefaultFileNameText() : pdf.m_strTaskFileName);
    m_appendTime->setChecked(pdf.m_bAppendTime != 0);
    m_openFolder->setChecked(pdf.m_bOpenOutputFolder != 0);
    // Must come last: setting the row above may have run ShowFolderMode, which hides the folder
    // for entries 0 and 1 even when one file for the whole task needs it.
    ShowPerTask(pdf.m_nFileOutputMode != 0);
}

void CPdfOutputGroup::Store(CPdfConvertConfig& pdf) const
{
    pdf.m_nFileOutputMode = m_perDrawing->isChecked() ? 0 : 1;
    // Has to run before StoredFolder below, which reads the new m_bSpecifiedFolder to learn
    // whether the folder is used.
    FolderModeFlags(m_folderModes->currentRow(), pdf.m_bSpecifiedFolder, pdf.m_bSubFolder);
    pdf.m_strSubFolderName = m_subFolder->text();
    // The old stored folder is read before it is replaced, so pdf must still hold the folder that
    // Load showed.
    pdf.m_strSpecifiedFolder = StoredFolder(m_folder->text(), pdf.m_strSpecifiedFolder, pdf.m_bSpecifiedFolder);
    pdf.m_strTaskFileName = StoredFileName(m_fileName->currentText());
    pdf.m_bAppendTime = m_appendTime->isChecked() ? 1 : 0;
    pdf.m_bOpenOutputFolder = m_openFolder->isChecked() ? 1 : 0;
}
