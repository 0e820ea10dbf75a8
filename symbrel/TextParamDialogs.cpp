/*
 * Builds small modal dialogs that edit a symbol's texts and type in place. Each constructor
 * receives references to the caller's values, fills its controls from them and keeps the
 * references. The accept methods check that the texts fit GBK, then check the content, and call
 * QDialog::accept only when both succeed; an early return leaves the dialog open. The referenced
 * values must therefore outlive the dialog. The last roughness grade is shared by all roughness
 * dialogs of the process.
 */
#include "symbrel/TextParamDialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace symbrel {

namespace {

const QString kDataError = QStringLiteral("数据错误！");

// The decimal id becomes the object name, by which accept can find the button again. Joining the
// group comes before the check so that the group's exclusive choice covers it.
QRadioButton* makeRadio(QWidget* parent, int id, QButtonGroup& group, bool checked)
{
    auto* r = new QRadioButton(parent);
    r->setObjectName(QString::number(id));
    group.addButton(r);
    r->setChecked(checked);
    return r;
}

}  // namespace

// Returns a reference so that an accepted dialog can store its grade for the next one; the value
// lasts as long as the process.
int& rememberedRoughnessGrade()
{
    static int grade = 9;
    return grade;
}

// A grade is the list position plus 1: "0.012" is grade 1 and "3.2" is grade 9. The order of the
// entries must not change, since stored grades depend on it.
const QStringList& CRoughnessDlg::values()
{
    static const QStringList list{"0.012", "0.025", "0.05", "0.1", "0.2", "0.4", "0.8",
                                  "1.6",   "3.2",   "6.3",  "12.5", "25", "50"};
    return list;
}

CRoughnessDlg::CRoughnessDlg(RoughnessValues& values, QWidget* parent)
    : CSymbolParamDialog(IDD, QStringLiteral("粗糙度选项"), parent), m_values(values)
{
    addFrame(IDC_FRAME);
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QString::number(IDC_VALUE));
    m_combo->setEditable(true);
    // Typed values stay out of the list, so currentSelection can tell them from listed ones.
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    // The class name is needed because the constructor's parameter hides the method.
    m_combo->addItems(CRoughnessDlg::values());
    m_combo->lineEdit()->setMaxLength(10);

    auto* group = new QButtonGroup(this);
    auto* types = new QGridLayout;
    const struct {
        int id, type, picture;
    } radios[] = {{IDC_BAR, 7, 430}, {IDC_BASIC, 15, 431}, {IDC_CIRCLE, 16, 432}};
    // A type other than 15 or 16 selects the first button, the bar.
    const bool known = values.type == 15 || values.type == 16;
    for (int i = 0; i < 3; ++i) {
        QRadioButton* r = makeRadio(this, radios[i].id, *group, known ? values.type == radios[i].type : i == 0);
        group->setId(r, radios[i].type);
        types->addWidget(r, 0, 2 * i);
        types->addWidget(makePicture(0, radios[i].picture), 0, 2 * i + 1);
    }
    connect(group, &QButtonGroup::idClicked, this, [this] { m_combo->setEnabled(true); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 8);
    layout->addWidget(makePicture(0, 130), 0, Qt::AlignHCenter);
    layout->addLayout(types);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("b"), this));
    row->addWidget(m_combo, 1);
    layout->addLayout(row);
    addOkCancel(*layout);

    // Grade 0 marks a typed value, which has no list position to propose, so 9 takes its place.
    const int proposed = rememberedRoughnessGrade() == 0 ? 9 : rememberedRoughnessGrade();
    m_combo->setCurrentIndex(proposed - 1);
    // A value that the symbol already has replaces the proposed text, whether or not the list
    // holds it.
    if (!values.value.isEmpty())
        m_combo->setEditText(values.value);
    m_combo->setFocus();
}

// The list position of the combo's text; -1 for a typed value the list does not hold.
int CRoughnessDlg::currentSelection() const
{
    return m_combo->findText(m_combo->currentText(), Qt::MatchExactly);
}

// Works out the grade from the text shown, not from how it was entered: typing "6.3" finds
// position 9 and gives grade 10, while "7" gives position -1 and grade 0.
void CRoughnessDlg::accept()
{
    if (!textsFitGbk())
        return;
    const int selection = currentSelection();
    const int grade = selection + 1;
    rememberedRoughnessGrade() = grade;
    m_values.selection = selection;
    m_values.grade = grade;
    // Grade 0 keeps the typed text; other grades take their entry from the list.
    m_values.value = grade != 0 ? values().value(grade - 1) : m_combo->currentText();
    m_values.type = findChild<QRadioButton*>(QString::number(IDC_BASIC))->isChecked()    ? 15
                    : findChild<QRadioButton*>(QString::number(IDC_CIRCLE))->isChecked() ? 16
                                                                                         : 7;
    QDialog::accept();
}

// The chosen type is held in m_type until OK, so that Cancel leaves the caller's type alone.
CDatumDlg::CDatumDlg(DatumValues& values, QWidget* parent)
    : CSymbolParamDialog(IDD, QStringLiteral("形位基准"), parent), m_values(values), m_type(values.type)
{
    addFrame(IDC_FRAME);
    auto* group = new QButtonGroup(this);
    auto* types = new QGridLayout;
    // Types outside 2 to 4 count as 1, and an accepted dialog then stores that 1.
    const int checked = values.type >= 2 && values.type <= 4 ? values.type : 1;
    for (int t = 1; t <= 4; ++t) {
        QRadioButton* r = makeRadio(this, IDC_FIRST_TYPE + t - 1, *group, t == checked);
        // The group id is the type itself, so the click handler can store it directly.
        group->setId(r, t);
        types->addWidget(r, 0, 2 * (t - 1));
        types->addWidget(makePicture(0, 432 + t), 0, 2 * (t - 1) + 1);
    }
    connect(group, &QButtonGroup::idClicked, this, [this](int t) { m_type = t; });
    m_type = checked;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 8);
    layout->addWidget(makePicture(IDC_PICTURE, 437), 0, Qt::AlignHCenter);
    layout->addLayout(types);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("基准代号"), this));
    QLineEdit* letter = makeEdit(IDC_LETTER, 2);
    letter->setText(values.letter);
    row->addWidget(letter, 1);
    layout->addLayout(row);
    addOkCancel(*layout);
    letter->setFocus();
}

void CDatumDlg::accept()
{
    if (!textsFitGbk())
        return;
    if (!acceptText(*edit(IDC_LETTER), 2, QStringLiteral("形位基准代号不能为空，也不能包含空格。请重新输入！"),
                    QStringLiteral("指定形位基准代号错误！"), m_values.letter))
        return;
    // Reached only after the letter has been accepted, so a refused letter does not change the
    // type.
    m_values.type = m_type;
    QDialog::accept();
}

namespace {

// A dialog of one text box under its picture.
QVBoxLayout* layOutNumber(CSymbolParamDialog& dlg, QLabel* picture, const QString& label, QLineEdit* box)
{
    // Given the dialog as parent, the layout is installed on it and owned by it. The caller gets
    // it back to add OK and Cancel below the box.
    auto* layout = new QVBoxLayout(&dlg);
    layout->setContentsMargins(12, 12, 12, 8);
    layout->addWidget(picture, 0, Qt::AlignHCenter);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(label, &dlg));
    row->addWidget(box, 1);
    layout->addLayout(row);
    return layout;
}

}  // namespace

// The box is filled before the layout places it, and takes the focus last so that typing can begin
// at once.
CSurfaceNumberDlg::CSurfaceNumberDlg(QString& number, QWidget* parent)
    : CSymbolParamDialog(IDD, QStringLiteral("指定加工面编号"), parent), m_number(number)
{
    addFrame(IDC_FRAME);
    QLineEdit* box = makeEdit(IDC_NUMBER, 3);
    box->setText(number);
    addOkCancel(*layOutNumber(*this, makePicture(IDC_PICTURE, 438), QStringLiteral("加工面编号"), box));
    box->setFocus();
}

// acceptText receives the caller's number as its target; the dialog closes only when it returns
// true.
void CSurfaceNumberDlg::accept()
{
    if (!textsFitGbk())
        return;
    if (acceptText(*edit(IDC_NUMBER), 3, QStringLiteral("加工面编号不能为空，也不能包含空格。请重新输入！"),
                   QStringLiteral("指定加工面编号错误！"), m_number))
        QDialog::accept();
}

CWeldNumberDlg::CWeldNumberDlg(QString& number, QWidget* parent)
    : CSymbolParamDialog(IDD, QStringLiteral("指定焊缝编号"), parent), m_number(number)
{
    addFrame(IDC_FRAME);
    QLineEdit* box = makeEdit(IDC_NUMBER, 4);
    box->setText(number);
    addOkCancel(*layOutNumber(*this, makePicture(IDC_PICTURE, 453), QStringLiteral("焊缝编号："), box));
    box->setFocus();
}

// Follows the same path as the surface number, with its own messages and limit.
void CWeldNumberDlg::accept()
{
    if (!textsFitGbk())
        return;
    if (acceptText(*edit(IDC_NUMBER), 2, QStringLiteral("焊缝编号不能为空或空格，请重新输入！"),
                   QStringLiteral("指定焊缝编号错误！"), m_number))
        QDialog::accept();
}

// The boxes are created inside the grid calls, so their texts can be set only afterwards, by
// looking them up by id.
CFractionDlg::CFractionDlg(QString& numerator, QString& denominator, QWidget* parent)
    : CSymbolParamDialog(IDD, QStringLiteral("分子分母标注"), parent), m_numerator(numerator), m_denominator(denominator)
{
    addFrame(IDC_FRAME);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 8);
    layout->addWidget(makePicture(0, 448), 0, Qt::AlignHCenter);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("A"), this), 0, 0);
    grid->addWidget(makeEdit(IDC_NUMERATOR, 60), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("B"), this), 1, 0);
    grid->addWidget(makeEdit(IDC_DENOMINATOR, 60), 1, 1);
    layout->addLayout(grid);
    addOkCancel(*layout);
    edit(IDC_NUMERATOR)->setText(numerator);
    edit(IDC_DENOMINATOR)->setText(denominator);
}

// Both boxes are checked before either text is stored, so a missing denominator cannot leave the
// caller with a new numerator and an old denominator. Blanks alone pass the check for empty text
// here.
void CFractionDlg::accept()
{
    if (!textsFitGbk())
        return;
    if (edit(IDC_NUMERATOR)->text().isEmpty()) {
        refuse(edit(IDC_NUMERATOR), QStringLiteral("“分子标注字符”不能为空，请填写！"), kDataError);
        return;
    }
    if (edit(IDC_DENOMINATOR)->text().isEmpty()) {
        refuse(edit(IDC_DENOMINATOR), QStringLiteral("“分母标注字符”不能为空，请填写！"), kDataError);
        return;
    }
    m_numerator = edit(IDC_NUMERATOR)->text();
    m_denominator = edit(IDC_DENOMINATOR)->text();
    QDialog::accept();
}

}  // namespace symbrel
