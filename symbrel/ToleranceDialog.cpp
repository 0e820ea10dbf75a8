/*
 * Edits a geometric tolerance: its characteristic, its value or pair of free-state values, and its
 * datums. The controls are built first and initialised afterwards, because the initialisation
 * finds them by numeric object names. A spin button writes into its box, the changed text starts a
 * table lookup, and the lookup writes the tolerance box. The free-state flag decides which group
 * of boxes can be used. Edits stay in the controls and members until accept has checked them and
 * copies them to the caller's values, which must outlive the dialog.
 */
#include "symbrel/ToleranceDialog.h"

#include "symbrel/BitmapButton.h"
#include "symbrel/CommonCharDlg.h"
#include "symbrel/DialogSupport.h"
#include "symbrel/HostProfile.h"
#include "symbrel/SpinButton.h"
#include "symbrel/TemplateLibrary.h"
#include "symbrel/ToleranceTable.h"

#include "platform/system/Prompt.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace symbrel {

namespace {

const QString kProfileSection = QStringLiteral("特殊工艺符号_Directory");
const QString kCommonCharsKey = QStringLiteral("OFN");
const QString kDefaultCommonChars = QStringLiteral("Φ°′″±αβγδεζ");
const QString kDataError = QStringLiteral("数据错误！");
constexpr int kCharacteristics = 18;
// These boxes report their focus through eventFilter, which makes them the possible targets of the
// common character buttons.
constexpr int kTextBoxes[] = {1002, 1016, 1017, 1018, 1019, 1024, 1026};

// 'A' gives 1 and 'R' gives 18. Other characters can give numbers outside that range, even
// negative ones, so a caller must check the result before using it.
int characteristicNumber(QChar letter)
{
    return letter.unicode() - 'A' + 1;
}

// These letters are characteristics 5, 6 and 12.
bool hasNoSizeBoxes(QChar letter)
{
    return letter == u'E' || letter == u'F' || letter == u'L';
}

QLabel* makeLabel(QWidget* parent, const QString& text, int id = 0)
{
    auto* l = new QLabel(text, parent);
    // Only labels that are hidden and shown later need an id; the others stay unnamed.
    if (id)
        l->setObjectName(QString::number(id));
    return l;
}

// The up-down control beside a box: its position is written into the box as a decimal number.
CSpinButton* makeSpin(QWidget* parent, int id, QLineEdit* buddy, int low, int high)
{
    auto* spin = new CSpinButton(low, high, parent);
    spin->setObjectName(QString::number(id));
    // Setting the text fires textChanged on the box, and that is what runs the lookup. Text typed
    // into the box does not move the spin button through this connection.
    QObject::connect(spin, &CSpinButton::valueChanged, buddy, [buddy](int v) { buddy->setText(QString::number(v)); });
    return spin;
}

}  // namespace

// Characteristic and free state are copied into members, so clicks do not reach the caller's
// values before OK.
CToleranceDialog::CToleranceDialog(ToleranceValues& values, QWidget* parent)
    : CSymbolParamDialog(IDD, QStringLiteral("形位公差"), parent), m_values(values),
      m_characteristic(values.characteristic), m_freeState(values.freeState)
{
    buildControls();
    OnInitDialog();
}

void CToleranceDialog::buildControls()
{
    addFrame(IDC_FRAME, 32);

    auto* grid = new QGridLayout;
    for (int n = 1; n <= kCharacteristics; ++n) {
        auto* b = new CBitmapButton(this);
        b->setObjectName(QString::number(IDC_FIRST_CHARACTERISTIC + n - 1));
        const bool loaded = b->LoadBitmaps(QString("TOL%1Up").arg(n), QString("TOL%1DOWN").arg(n),
                                           QString("TOL%1FOCUS").arg(n), n == 1 ? QStringLiteral("TOL1X") : QString());
        // The load has already run before this test, so one failure does not stop the remaining
        // pictures from loading, yet the flag stays false from then on.
        m_picturesLoaded = m_picturesLoaded && loaded;
        b->SizeToContent();
        connect(b, &QAbstractButton::clicked, this, [this, n] { OnCharacteristic(n); });
        // Nine buttons fill a row: number 9 ends the first row and number 10 starts the second at
        // column 0.
        grid->addWidget(b, (n - 1) / 9, (n - 1) % 9);
        m_characteristicButtons.append(b);
    }
    m_picture = makePicture(IDC_PICTURE, 0);
    m_picture->setFixedSize(40, 40);
    auto* name = makeEdit(IDC_NAME, 32);
    name->setReadOnly(true);
    auto* top = new QHBoxLayout;
    top->addLayout(grid);
    auto* shown = new QVBoxLayout;
    shown->addWidget(m_picture);
    shown->addWidget(name);
    top->addLayout(shown);

    auto* form = new QGridLayout;
    form->addWidget(makeLabel(this, QStringLiteral("公  差")), 0, 0);
    form->addWidget(makeEdit(IDC_TOLERANCE, 50), 0, 1, 1, 3);
    auto* datums = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        datums->addWidget(makeLabel(this, QStringLiteral("基 准 %1").arg(i + 1)));
        // The datum boxes need four consecutive ids, since filling and saving them also count up
        // from the first.
        datums->addWidget(makeEdit(IDC_DATUM1 + i, 12));
    }
    form->addLayout(datums, 1, 0, 1, 6);
    auto* grade = makeEdit(IDC_GRADE, 2);
    auto* index = makeEdit(IDC_RANGE_INDEX, 2);
    grade->setFixedWidth(36);
    index->setFixedWidth(36);
    m_gradeSpin = makeSpin(this, IDC_GRADE_SPIN, grade, 0, 12);
    m_rangeSpin = makeSpin(this, IDC_RANGE_SPIN, index, 0, 15);
    auto* sizes = new QHBoxLayout;
    sizes->addWidget(makeLabel(this, QStringLiteral("精度等级:"), IDC_GRADE_LABEL));
    sizes->addWidget(grade);
    sizes->addWidget(m_gradeSpin);
    sizes->addWidget(makeLabel(this, QStringLiteral("主参数:"), IDC_RANGE_LABEL));
    sizes->addWidget(makeEdit(IDC_RANGE, 15));
    sizes->addWidget(index);
    sizes->addWidget(m_rangeSpin);
    form->addLayout(sizes, 2, 0, 1, 6);
    // A new grade changes only the tolerance, whereas a new range index also changes the size
    // range shown beside it.
    connect(grade, &QLineEdit::textChanged, this, [this] { LookupToleranceValue(false); });
    connect(index, &QLineEdit::textChanged, this, [this] { LookupToleranceValue(true); });

    auto* free = new QCheckBox(QStringLiteral("自由状态条件"), this);
    free->setObjectName(QString::number(IDC_FREE_STATE));
    free->setChecked(m_freeState);
    // The clicked signal comes only from the user, so the setChecked above does not flip the flag.
    // The remembered box is forgotten because the switch may have disabled it, and a common
    // character must not go there.
    connect(free, &QCheckBox::clicked, this, [this] {
        m_freeState = !m_freeState;
        UpdateFreeStateControls();
        m_lastFocusId = 0;
    });
    QLabel* freePicture = makePicture(IDC_FREE_PICTURE, 449);
    auto* freeRow = new QGridLayout;
    freeRow->addWidget(free, 0, 0);
    freeRow->addWidget(freePicture, 0, 1, 2, 1);
    freeRow->addWidget(makeLabel(this, QStringLiteral("公差值一")), 0, 2);
    freeRow->addWidget(makeEdit(IDC_VALUE1, 50), 0, 3);
    freeRow->addWidget(makeLabel(this, QStringLiteral("公差值二")), 1, 2);
    freeRow->addWidget(makeEdit(IDC_VALUE2, 50), 1, 3);

    m_commonGroup = new QGroupBox(QStringLiteral("常用字符 "), this);
    m_commonGroup->setObjectName(QString::number(IDC_COMMON_GROUP));
    // The width leaves room for a full row of buttons, placed 22 apart, with 8 at either end.
    m_commonGroup->setMinimumSize(8 + 22 * MaxCommonChars + 8, 48);
    auto* set = new QPushButton(QStringLiteral("设置..."), this);
    set->setObjectName(QString::number(IDC_SET_COMMON));
    connect(set, &QPushButton::clicked, this, &CToleranceDialog::OnSetCommonChars);
    auto* common = new QHBoxLayout;
    common->addWidget(m_commonGroup, 1);
    common->addWidget(set, 0, Qt::AlignBottom);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 8);
    layout->addLayout(top);
    layout->addLayout(form);
    layout->addLayout(freeRow);
    layout->addLayout(common);
    addOkCancel(*layout);

    // These calls also fire textChanged for the grade and index boxes; the lookup flag decides
    // whether that has an effect.
    edit(IDC_TOLERANCE)->setText(m_values.tolerance);
    for (int i = 0; i < 4; ++i)
        edit(IDC_DATUM1 + i)->setText(m_values.datums[size_t(i)]);
    edit(IDC_VALUE1)->setText(m_values.value1);
    edit(IDC_VALUE2)->setText(m_values.value2);
    grade->setText(QStringLiteral("0"));
    index->setText(QStringLiteral("0"));
    for (const int id : kTextBoxes)
        edit(id)->installEventFilter(this);
}

// Makes one button for each stored character, up to the maximum or the first null character. An
// empty setting is replaced by the default set, which is also written back to the profile.
void CToleranceDialog::buildCommonCharButtons()
{
    QString chars = hostProfile().getString(kProfileSection, kCommonCharsKey, {});
    if (chars.isEmpty()) {
        hostProfile().writeString(kProfileSection, kCommonCharsKey, kDefaultCommonChars);
        chars = kDefaultCommonChars;
    }
    QRect r(8, 20, 20, 18);
    for (const QChar ch : chars) {
        if (ch.isNull() || m_commonButtons.size() == MaxCommonChars)
            break;
        // Qt takes a single & in a button text as a shortcut mark, so it is doubled for display;
        // OnCommonChar undoes this.
        auto* b = new QPushButton(ch == u'&' ? QStringLiteral("&&") : QString(ch), m_commonGroup);
        b->setObjectName(QString::number(IDC_FIRST_COMMON_CHAR + m_commonButtons.size()));
        b->setGeometry(r);
        // Without focus of its own, a clicked button leaves the cursor in the text box that is to
        // receive the character.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, b] { OnCommonChar(b); });
        m_commonButtons.append(b);
        // Buttons 20 wide with a gap of 2 put the third one at 8 + 2 * 22 = 52.
        r.translate(22, 0);
    }
}

// Allows lookups only after the controls exist and hold their first texts, then brings picture,
// name and title into line with the characteristic.
void CToleranceDialog::OnInitDialog()
{
    buildCommonCharButtons();
    m_lookupSuspended = false;
    // Moving the spin buttons triggers the lookup that fills the tolerance. A stored tolerance
    // skips this, as the lookup would overwrite it.
    if (m_values.tolerance.isEmpty()) {  // a new symbol gets a proposed value
        m_gradeSpin->setValue(7);
        m_rangeSpin->setValue(4);
    }
    edit(IDC_RANGE)->setText(QStringLiteral("0--10"));
    if (hasNoSizeBoxes(m_characteristic))
        setEnabledIds({IDC_GRADE, IDC_RANGE_INDEX, IDC_RANGE}, false);
    // The plain title is kept so that each later choice appends its name to this and not to the
    // previous name.
    m_caption = windowTitle();
    const int n = characteristicNumber(m_characteristic);
    const bool known = n >= 1 && n <= kCharacteristics;
    // An unknown characteristic shows the first picture, but no name is set for it.
    m_picture->setPixmap(LoadBitmapByName(QString("TOL%1Up").arg(known ? n : 1)));
    if (known) {
        edit(IDC_NAME)->setText(toleranceNames().value(n));
        setWindowTitle(m_caption + "--" + toleranceNames().value(n));
    }
    UpdateFreeStateControls();
}

// Stores the choice before touching the spin buttons, because the lookup they start reads the
// characteristic from the member.
void CToleranceDialog::OnCharacteristic(int n)
{
    m_characteristic = QChar(u'A' + n - 1);
    // Setting the spins runs the lookup for the new characteristic, also when they keep their positions.
    for (auto [spin, position, writeRange] : {std::tuple{m_gradeSpin, 7, false}, std::tuple{m_rangeSpin, 4, true}}) {
        // A spin button already at its position sends no change signal, so the lookup is called
        // directly. The range comes second and gives the value for grade 7 and range 4.
        if (spin->value() == position)
            LookupToleranceValue(writeRange);
        else
            spin->setValue(position);
    }
    // In the free state the tolerance and datum boxes must stay disabled, so a new characteristic
    // leaves the boxes as they are.
    if (!m_freeState) {
        if (n == 5 || n == 6) {
            setEnabledIds({1002, 1016, 1017, 1018, 1019}, true);
            setEnabledIds({IDC_GRADE, IDC_RANGE_INDEX, IDC_RANGE}, false);
        } else if (n == 12 || n == 18) {
            setEnabledIds({1002}, true);
            setEnabledIds({IDC_GRADE, IDC_RANGE_INDEX, IDC_RANGE}, false);
        } else {
            setEnabledIds({1002, 1016, 1017, 1018, 1019, 1020, 1021, 1022}, true);
        }
    }
    SelectCharacteristic(n);
}

void CToleranceDialog::SelectCharacteristic(int n)
{
    m_picture->setPixmap(LoadBitmapByName(QString("TOL%1Up").arg(n)));
    edit(IDC_NAME)->setText(toleranceNames().value(n));
    // Built from the saved caption, so names do not pile up after several choices.
    setWindowTitle(m_caption + "--" + toleranceNames().value(n));
    RefreshDialogWindow(this);
}

// Switches between the tolerance with its datums and the two free-state values. The size controls
// are hidden, not disabled, so a characteristic that has greyed them out still finds them grey
// when they reappear.
void CToleranceDialog::UpdateFreeStateControls()
{
    setEnabledIds({1002, 1016, 1017, 1018, 1019}, !m_freeState);
    setVisibleIds({IDC_GRADE, IDC_RANGE_INDEX, IDC_RANGE, IDC_GRADE_SPIN, IDC_RANGE_SPIN, IDC_GRADE_LABEL,
                   IDC_RANGE_LABEL},
                  !m_freeState);
    setVisibleIds({IDC_FREE_PICTURE}, m_freeState);
    setEnabledIds({IDC_VALUE1, IDC_VALUE2}, m_freeState);
}

// Replaces the tolerance text, including one typed by hand, with the table value for the current
// grade and range. It does nothing while lookups are suspended or when the characteristic has no
// table file.
void CToleranceDialog::LookupToleranceValue(bool writeRange)
{
    const QString file = toleranceTableFile(m_characteristic);
    if (m_lookupSuspended || file.isEmpty())
        return;
    const QString path = moduleFolders().libraryFolder + file;
    // The table is read again at each lookup. If that fails, the user is told the path and the
    // boxes keep their texts.
    const auto table = ToleranceTable::read(path);
    if (!table) {
        sys::prompts().messageBox(
            QStringLiteral("%1库文件路径为：%2。").arg(QStringLiteral("打开形位公差库文件失败！ "), path), {}, sys::MB_OK);
        return;
    }
    // Text that is not a number counts as 0. The range is also clamped to the table, but the index
    // box itself is not corrected.
    const int grade = edit(IDC_GRADE)->text().toInt();
    const int range = table->clampRange(edit(IDC_RANGE_INDEX)->text().toInt());
    if (writeRange)
        edit(IDC_RANGE)->setText(table->rangeText(range));
    edit(IDC_TOLERANCE)->setText(formatTolerance(table->value(grade, range), m_characteristic == u'J'));
}

// Inserts at the cursor of the text box that last had the focus, replacing any selection. With no
// box remembered, the click has no effect.
void CToleranceDialog::OnCommonChar(QPushButton* button)
{
    const QString ch = button->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
    if (QLineEdit* target = m_lastFocusId ? edit(m_lastFocusId) : nullptr) {
        target->insert(ch);
        target->setFocus();
    }
}

// Saves the characters only after OK and only when they differ. The present buttons are not
// rebuilt, which is why the message says that the change applies the next time the dialog opens.
void CToleranceDialog::OnSetCommonChars()
{
    const QString stored = hostProfile().getString(kProfileSection, kCommonCharsKey, {});
    QString chars = stored;
    CCommonCharDlg dlg(chars, this);
    if (dlg.exec() != QDialog::Accepted || chars == stored)
        return;
    hostProfile().writeString(kProfileSection, kCommonCharsKey, chars);
    sys::prompts().messageBox(QStringLiteral("您设置的字符将在下次进入对话框时起作用！"), {}, sys::MB_OK);
}

// Runs every check before the first value is written, so a refused OK leaves the caller's values
// as they were.
void CToleranceDialog::accept()
{
    if (!textsFitGbk())
        return;
    if (m_freeState) {
        // If refuse returns true, the empty value is let through and checking goes on; false keeps
        // the dialog open. An empty tolerance in the other branch stops in either case.
        if (edit(IDC_VALUE1)->text().isEmpty() && !refuse(IDC_VALUE1, QStringLiteral("“公差值一”不能为空，请填写！")))
            return;
        if (edit(IDC_VALUE2)->text().isEmpty() && !refuse(IDC_VALUE2, QStringLiteral("“公差值二”不能为空，请填写！")))
            return;
    } else if (edit(IDC_TOLERANCE)->text().isEmpty()) {
        refuse(IDC_TOLERANCE, QStringLiteral("“公差”不能为空，请填写！"));
        return;
    }
    // Grade and index are checked in the free state too, although they are hidden then. An empty
    // box fails the conversion and is refused just like a grade of 13.
    for (const auto& [id, high] : {std::pair{IDC_GRADE, 12}, std::pair{IDC_RANGE_INDEX, 16}}) {
        bool ok = false;
        const int v = edit(id)->text().toInt(&ok);
        if (!ok || v < 0 || v > high) {
            refuse(id, QStringLiteral("请输入一个介于 0 和 %1 之间的整数。").arg(high));
            return;
        }
    }
    // No lookup may change the tolerance box once its text is about to be saved.
    m_lookupSuspended = true;
    m_values.characteristic = m_characteristic;
    m_values.tolerance = edit(IDC_TOLERANCE)->text();
    for (int i = 0; i < 4; ++i)
        m_values.datums[size_t(i)] = edit(IDC_DATUM1 + i)->text();
    // The values of the unused mode are saved as well, so they are still there if the mode is
    // switched in a later dialog.
    m_values.value1 = edit(IDC_VALUE1)->text();
    m_values.value2 = edit(IDC_VALUE2)->text();
    m_values.freeState = m_freeState;
    QDialog::accept();
}

bool CToleranceDialog::refuse(int id, const QString& text)
{
    return CSymbolParamDialog::refuse(edit(id), text, kDataError);
}

// Turns the object name of the focused box back into its id. The event is then passed on, because
// the box still needs it to show its cursor.
bool CToleranceDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn)
        m_lastFocusId = watched->objectName().toInt();
    return QDialog::eventFilter(watched, event);
}

// Ids without a matching widget are skipped silently.
void CToleranceDialog::setEnabledIds(std::initializer_list<int> ids, bool enabled)
{
    for (const int id : ids)
        if (QWidget* w = findChild<QWidget*>(QString::number(id)))
            w->setEnabled(enabled);
}

void CToleranceDialog::setVisibleIds(std::initializer_list<int> ids, bool visible)
{
    for (const int id : ids)
        if (QWidget* w = findChild<QWidget*>(QString::number(id)))
            w->setVisible(visible);
}

}  // namespace symbrel
