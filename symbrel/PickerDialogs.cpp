/*
 * Builds the dialogs in which one symbol is clicked out of a grid of picture buttons. A
 * PickerFamily supplies ids, picture names and a name table; the base constructor makes the
 * buttons, and each click reaches the virtual OnSymbol, which updates m_symbol and the preview.
 * The caller's variable is held by reference and written in accept, so it must outlive the dialog
 * and is unchanged by a cancel. COtherSymbolDlg adds a parameter text, typed in a line edit or in
 * a combo box lying over it depending on the symbol, and keeps the texts of symbols 10 and 12 in
 * the host profile.
 */
#include "symbrel/PickerDialogs.h"

#include "symbrel/BitmapButton.h"
#include "symbrel/DialogSupport.h"
#include "symbrel/GbkText.h"
#include "symbrel/HostProfile.h"
#include "symbrel/ToleranceTable.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace symbrel {

namespace {

// Fills the table with empty strings up to `size`; the picker treats such an entry as a symbol
// without a name.
QStringList padded(QStringList names, int size)
{
    while (names.size() < size)
        names.append(QString());
    return names;
}

constexpr int kColumns = 9;
constexpr int kHistoryKeys = 20;
// Counted in GBK bytes, so 20 holds ten double-byte characters.
constexpr int kHistoryBytes = 20;

}  // namespace

const QStringList& steelNames()
{
    // The position in the list is the symbol number, so entries cannot be reordered: 7 is the
    // equal-leg angle and 15 the last named steel.
    static const QStringList names = padded({{}, "圆钢", "方钢", "扁钢", "六角钢", "三角钢", "半圆钢", "角钢(等边)",
                                             "角钢(不等边)", "工字钢", "槽钢", "丁字钢", "Z字钢", "钢轨", "球头扁钢",
                                             "螺纹钢"},
                                            18);
    return names;
}

const QStringList& weldNames()
{
    static const QStringList names = padded(
        {{}, "卷边焊缝", "I形焊缝", "V形焊缝", "单边V形焊缝", "带钝边V形焊缝", "带钝边单边V形焊缝", "带钝边U形焊缝",
         "带钝边J形焊缝", "封底焊缝", "角焊缝", "塞焊缝或槽焊缝", "点焊缝", "缝焊缝", "平面符号", "凹面符号", "凸面符号",
         "带垫板符号", "三面焊缝符号", "周围焊缝符号", "现场符号", "尾部符号", "特殊符号1", "特殊符号2", "特殊符号3",
         "特殊符号4", "特殊符号5"},
        30);
    return names;
}

const QStringList& carNames()
{
    static const QStringList names = padded({{}, "安全符号", "要点符号", "可视工厂符号", "快速切换符号", "质量检查符号",
                                             "防错符号", "环保符号", "泄漏符号", "回收符号"},
                                            18);
    return names;
}

const QStringList& otherNames()
{
    static const QStringList names =
        padded({{}, "倒置三角形加字符", "正三角形加倒置的黑小三角形", "光电符号之一", "光电符号之二", "光电符号之三",
                "光电符号之四", "其他符号", "其他符号", "其他符号", "其他符号", "上划线符号", "生僻字"},
               18);
    return names;
}

CSymbolPickerDlg::CSymbolPickerDlg(const PickerFamily& family, int& symbol, QWidget* parent)
    : CSymbolParamDialog(family.idd, family.caption, parent), m_family(family), m_result(symbol), m_symbol(symbol)
{
    // Without the flag an outside number is kept, and accept hands it back if nothing is clicked:
    // a stored 0 becomes 1 in the weld picker but stays 0 in the steel picker.
    if (family.outsideAsFirst && (m_symbol < 1 || m_symbol > family.buttons))
        m_symbol = 1;
    addFrame(IDC_FRAME);
    auto* grid = new QGridLayout;
    for (int k = 1; k <= family.buttons; ++k) {
        auto* b = new CBitmapButton(this);
        b->setObjectName(QString::number(family.firstId + k - 1));
        const QString up = QString("%1%2Up").arg(family.prefix).arg(k);
        const QString down = family.downPictures ? QString("%1%2DOWN").arg(family.prefix).arg(k) : QString();
        // The spelling follows the family: XING3FOCUS where there are down pictures, Weld3Focus
        // where there are none.
        const QString focus = QString(family.downPictures ? "%1%2FOCUS" : "%1%2Focus").arg(family.prefix).arg(k);
        const QString disabled = family.firstDisabled && k == 1 ? family.prefix + "1X" : QString();
        // LoadBitmaps stands left of && so that it still runs for the remaining buttons after one
        // has failed.
        m_picturesLoaded = b->LoadBitmaps(up, down, focus, disabled) && m_picturesLoaded;
        b->SizeToContent();
        connect(b, &QAbstractButton::clicked, this, [this, k] { OnSymbol(k); });
        // Button 9 ends the first row, and button 10 starts the second at column 0.
        grid->addWidget(b, (k - 1) / kColumns, (k - 1) % kColumns);
        m_buttons.append(b);
    }
    m_grid = grid;
    m_picture = makePicture(IDC_PICTURE, 0);
    auto* top = new QHBoxLayout;
    top->addLayout(grid);
    auto* shown = new QVBoxLayout;
    shown->addWidget(m_picture);
    if (family.nameBox) {
        QLineEdit* name = makeEdit(family.nameBox, 64);
        name->setReadOnly(true);
        shown->addWidget(name);
    }
    shown->addStretch();
    top->addLayout(shown);
    m_layout = new QVBoxLayout(this);
    // The bottom margin is 0 so that the button band sits flush with the lower edge, in the pixels
    // the frame leaves free.
    m_layout->setContentsMargins(12, 12, 12, 0);
    m_layout->addLayout(top);
    // OK and Cancel stand in the band the frame leaves free below it, so the frame never crosses a row.
    auto* band = new QWidget(this);
    band->setFixedHeight(kFrameBottom);
    auto* bandLayout = new QVBoxLayout(band);
    bandLayout->setContentsMargins(0, 4, 0, 4);
    addOkCancel(*bandLayout);
    m_layout->addWidget(band);

    // Saved before showSymbol first changes the title; appending to the current title instead
    // would make it longer with each click.
    m_caption = windowTitle();
    // Padded entries fail the name test. The preview then falls back to picture 1, while m_symbol
    // keeps its number.
    const bool known = m_symbol >= 1 && m_symbol < family.names->size() && !family.names->value(m_symbol).isEmpty();
    m_picture->setPixmap(LoadBitmapByName(QString("%1%2Up").arg(family.prefix).arg(known ? m_symbol : 1)));
    if (known)
        showSymbol(m_symbol);
}

CBitmapButton* CSymbolPickerDlg::button(int k) const
{
    return k >= 1 && k <= m_buttons.size() ? m_buttons[k - 1] : nullptr;
}

void CSymbolPickerDlg::showSymbol(int k)
{
    // value gives an empty string for an index outside the table.
    const QString name = m_family.names->value(k);
    if (m_family.nameBox)
        edit(m_family.nameBox)->setText(name);
    setWindowTitle(m_caption + "--" + name);
}

void CSymbolPickerDlg::OnSymbol(int k)
{
    m_symbol = k;
    m_picture->setPixmap(LoadBitmapByName(QString("%1%2Up").arg(m_family.prefix).arg(k)));
    showSymbol(k);
    RefreshDialogWindow(this);
}

void CSymbolPickerDlg::accept()
{
    m_result = m_symbol;
    QDialog::accept();
}

CXingGangSymbolDlg::CXingGangSymbolDlg(int& symbol, QWidget* parent)
    : CSymbolPickerDlg({IDD, QStringLiteral("型钢符号"), 1032, 15, "XING", true, true, 1063, &steelNames()}, symbol,
                       parent)
{
    // A stored symbol outside 1 to 15 has no button, hence the null test.
    if (CBitmapButton* b = button(symbol))
        b->setFocus();
}

CToleranceSymbolDlg::CToleranceSymbolDlg(int& symbol, QWidget* parent)
    : CSymbolPickerDlg({IDD, QStringLiteral("形位公差符号"), 1032, 18, "TOL", true, true, 1002, &toleranceNames()},
                       symbol, parent)
{
}

// The loop uses button(k) unchecked because the family makes 26 buttons. A hidden symbol can still
// come in as the stored value: 23 shows its name and is returned if nothing else is clicked.
CWeldBasicSymbolDlg::CWeldBasicSymbolDlg(int& symbol, QWidget* parent)
    : CSymbolPickerDlg({IDD, QStringLiteral("焊缝基本符号"), 1340, 26, "Weld", false, false, 1002, &weldNames(), true},
                       symbol, parent)
{
    // Symbols 22..26 are chosen in the welding dialog only.
    for (int k = 22; k <= 26; ++k)
        button(k)->hide();
}

CCarSymbolDlg::CCarSymbolDlg(int& symbol, QWidget* parent)
    : CSymbolPickerDlg({IDD, QStringLiteral("汽车生产符号标注"), 1032, 9, "MC", true, false, 1002, &carNames()}, symbol,
                       parent)
{
}

const QString COtherSymbolDlg::HistorySection = QStringLiteral("特殊工艺符号_其他符号_KEY");
const QString COtherSymbolDlg::HistorySection12 = QStringLiteral("特殊工艺符号_其他符号_12_KEY");

COtherSymbolDlg::COtherSymbolDlg(int& symbol, QString& param, QWidget* parent)
    : CSymbolPickerDlg({IDD, QStringLiteral("其他符号标注"), 1032, 12, "OTHER", true, true, 0, &otherNames()}, symbol,
                       parent),
      m_param(param)
{
    QLineEdit* box = makeEdit(IDC_PARAM, 20);
    box->setText(param);
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QString::number(IDC_HISTORY));
    m_combo->setEditable(true);
    // Keeps Enter from adding typed text to the list, since SaveHistory writes the list's items
    // out as the history.
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->addItems({QStringLiteral("重要"), QStringLiteral("军检"), QStringLiteral("关键")});
    auto* row = new QGridLayout;
    row->addWidget(new QLabel(QStringLiteral("参数："), this), 0, 0);
    row->addWidget(box, 0, 1);
    row->addWidget(m_combo, 0, 1);  // the combo lies over the box
    row->setColumnStretch(1, 1);
    // Index 1 puts the row between the button grid and the OK and Cancel band.
    mainLayout()->insertLayout(1, row);

    const int k = CSymbolPickerDlg::symbol();  // the stored symbol, taken as the picker takes it
    FillHistoryCombo(k);
    if (k == 10 || k == 12) {
        // Set after the fill, because FillHistoryCombo ends by putting back the combo's own
        // earlier text.
        m_combo->setEditText(param);
        SelectHistorySymbol();
    } else if (k >= 2 && k <= 6) {
        SelectPlainSymbol();
    } else if (k >= 7 && k <= 11) {
        SelectShortTextSymbol();
    } else {
        // Takes symbol 1 and any number outside 1 to 12; SelectTriangleChar moves the latter to 1.
        SelectTriangleChar();
    }
}

void COtherSymbolDlg::OnSymbol(int k)
{
    // Must come first: it stores k, which the Select methods read through symbol().
    CSymbolPickerDlg::OnSymbol(k);
    if (k == 1) {
        SelectTriangleChar();
    } else if (k >= 2 && k <= 6) {
        SelectPlainSymbol();
    } else if (k == 10 || k == 12) {
        FillHistoryCombo(k);
        SelectHistorySymbol();
    } else {
        SelectShortTextSymbol();
    }
}

void COtherSymbolDlg::SelectTriangleChar()
{
    // The qualified call skips the override, which would run this method again from inside itself.
    if (symbol() != 1)
        CSymbolPickerDlg::OnSymbol(1);
    QLineEdit* box = edit(IDC_PARAM);
    box->setText(box->text().left(1));  // one letter, a double-byte one included
    box->setMaxLength(1);
    box->setEnabled(true);
    box->show();
    m_combo->hide();
    box->setFocus();
}

void COtherSymbolDlg::SelectPlainSymbol()
{
    QLineEdit* box = edit(IDC_PARAM);
    // Symbols 2 to 6 take no text, so accept stores an empty parameter for them.
    box->clear();
    box->setEnabled(false);
    box->show();
    m_combo->hide();
}

void COtherSymbolDlg::SelectShortTextSymbol()
{
    QLineEdit* box = edit(IDC_PARAM);
    // Lowering the limit cuts the present text too: a long text for symbol 11 shrinks to two
    // characters when 7 is picked.
    box->setMaxLength(symbol() == 11 ? 20 : 2);
    box->setEnabled(true);
    box->show();
    m_combo->hide();
    box->setFocus();
}

void COtherSymbolDlg::SelectHistorySymbol()
{
    edit(IDC_PARAM)->hide();
    m_combo->show();
    m_combo->lineEdit()->setMaxLength(20);
    m_combo->setFocus();
}

void COtherSymbolDlg::FillHistoryCombo(int k)
{
    if (k != 10 && k != 12)
        return;
    // Clearing and refilling the combo changes its edit text, so the typed text is kept here and
    // put back at the end.
    const QString text = m_combo->currentText();
    m_combo->clear();
    if (k == 10)
        m_combo->addItems({QStringLiteral("重要"), QStringLiteral("军检"), QStringLiteral("关键")});
    const QString& section = k == 10 ? HistorySection : HistorySection12;
    for (int key = 1; key <= kHistoryKeys; ++key) {
        const QString value = hostProfile().getString(section, QString::number(key), {});
        // An empty key is skipped rather than taken as the end, so keys after a gap are still
        // read.
        if (value.isEmpty())
            continue;
        const QString cut = gbkCut(value, kHistoryBytes);
        if (cut != value)  // a longer text is cut in the profile too
            hostProfile().writeString(section, QString::number(key), cut);
        m_combo->addItem(cut);
    }
    m_combo->setEditText(text);
}

// Rewrites the section from the combo's items, so the combo must have been filled for the current
// symbol.
void COtherSymbolDlg::SaveHistory(const QString& text)
{
    const int n = m_combo->count();
    auto write = [](const QString& section, int key, const QString& value) {
        hostProfile().writeString(section, QString::number(key), value);
    };
    if (symbol() == 10) {
        // Items 0 to 2 are the fixed words. With 5 items, 3 and 4 go to keys 1 and 2 and the new
        // text to key 3; with 23, item 3 is dropped, 4 to 22 fill keys 1 to 19 and the text takes
        // key 20.
        const int first = n > kHistoryKeys + 2 ? 4 : 3;  // the oldest saved text drops out of a full history
        int key = 1;
        for (int i = first; i < n && key < kHistoryKeys; ++i)
            write(HistorySection, key++, m_combo->itemText(i));
        write(HistorySection, key, text);
    } else {
        // Symbol 12 has no fixed words, so item i goes to key i + 1. One key is held back for the
        // new text, which keeps the last key within 20.
        const int kept = std::min(n, kHistoryKeys - 1);
        for (int i = 0; i < kept; ++i)
            write(HistorySection12, i + 1, m_combo->itemText(i));
        write(HistorySection12, kept + 1, text);
    }
}

void COtherSymbolDlg::accept()
{
    // Comes first because the checks below count and cut in GBK bytes.
    if (!textsFitGbk())
        return;
    const int k = symbol();
    const QString error = QStringLiteral("指定参数错误！");
    const QString filled = QStringLiteral("参数不能为空，也不能包含空格。请重新输入！");
    QLineEdit* box = edit(IDC_PARAM);
    QString param = box->text();
    if (k == 1 || (k >= 7 && k <= 9)) {
        if (!leadingBytesFilled(box->text(), 2)) {
            refuse(box, filled, error);
            return;
        }
    } else if (k == 10 || k == 12) {
        const QString text = gbkCut(m_combo->currentText(), kHistoryBytes);
        if (text.isEmpty() || text.contains(u' ')) {
            refuse(m_combo, filled, error);
            return;
        }
        // The box's limit is for typing: the text is taken whole, as the edit control took it.
        param = text;
        // A text already listed, fixed words included, leaves the history as it is.
        if (m_combo->findText(text, Qt::MatchExactly) < 0)
            SaveHistory(text);
    } else if (k == 11) {
        // Symbol 11 may contain spaces. Its box allows 20 characters, which can be 40 bytes, so
        // the byte limit is applied here.
        param = gbkCut(param, kHistoryBytes);
        if (param.isEmpty()) {
            refuse(box, QStringLiteral("参数不能为空。请重新输入！"), error);
            return;
        }
    }
    // Reached only when nothing was refused, so the parameter and the symbol are handed back
    // together.
    m_param = param;
    CSymbolPickerDlg::accept();
}

}  // namespace symbrel
