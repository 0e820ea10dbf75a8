/*
 * Lets the user pick a symbol category and hands over to that category's parameter dialog, turning
 * the outcome into a template id with parameters in m_info. The selected row leads through its
 * category to one handler, which seeds its dialog from the stored values when editing and from
 * defaults otherwise. A result is written only after confirmation, so a cancelled dialog leaves
 * m_info as it was. An id is the category times 100 plus a variant, and in several categories the
 * variant is the chosen symbol itself. The tolerance, fraction and welding handlers also go
 * through the shared symbol work table and clear entries there before loading stored texts.
 */
#include "symbrel/SymbolTypeDlg.h"

#include "symbrel/DialogSupport.h"
#include "symbrel/GbkText.h"
#include "symbrel/PickerDialogs.h"
#include "symbrel/TemplateLibrary.h"
#include "symbrel/TextParamDialogs.h"
#include "symbrel/ToleranceDialog.h"
#include "symbrel/WeldDialog.h"
#include "symbrel/WorkTable.h"

#include "platform/system/Prompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace symbrel {

namespace {

// List index -> category (id / 100) and picture; "其他" (9) comes last.
constexpr int kCategories[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 9};
// Both arrays and categoryTexts() are indexed by the same list row, so a new category needs its
// entry at the same position in all three. The id mapping in the constructor and the row limits of
// 12 have to follow as well.
constexpr int kPictures[] = {440, 439, 133, 441, 442, 443, 444, 447, 450, 454, 455, 445};
// Texts bound for a work table entry are cut one byte short of the entry's size.
constexpr int kEntryBytes = SymbolWorkTable::EntryBytes - 1;
constexpr int kDatumBytes = 30;

// The handlers read their own variables once this returns true, so a dialog has to write its
// values back through the reference it was constructed with.
template <typename Dialog>
bool confirmed(Dialog& dialog)
{
    return dialog.exec() == QDialog::Accepted;
}

// A stored number when it lies in low..high, else low.
int numberIn(int value, int low, int high)
{
    // An out-of-range value falls back to low and is not clamped to the nearer end: with 1..4, a
    // stored 7 gives 1, not 4.
    return value >= low && value <= high ? value : low;
}

}  // namespace

const QStringList& CSymbolTypeDlg::categoryTexts()
{
    static const QStringList texts{"粗糙度", "形位基准", "形位公差", "加工面编号", "型钢符号", "形位公差符号",
                                   "分子分母标注", "焊接符号标注", "焊缝编号", "焊缝基本符号", "汽车生产符号", "其他"};
    return texts;
}

CSymbolTypeDlg::CSymbolTypeDlg(const SET_TEMPLATE_INFO& info, int newSymbol, QWidget* parent)
    : QDialog(parent), m_info(info), m_newSymbol(newSymbol)
{
    AttachSymbrelModule();
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("指定特殊符号类型"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QString::number(IDC_LIST));
    const int itemHeight = int(m_list->fontMetrics().height() * 1.5);
    for (const QString& text : categoryTexts())
        m_list->addItem(text), m_list->item(m_list->count() - 1)->setSizeHint(QSize(0, itemHeight));
    // Twelve rows plus the frame at top and bottom, so the whole list is visible without
    // scrolling.
    m_list->setMinimumHeight(itemHeight * int(categoryTexts().size()) + 2 * m_list->frameWidth());
    m_picture = new QLabel(this);
    m_picture->setObjectName(QString::number(IDC_PICTURE));
    m_picture->setMinimumSize(160, 96);
    auto* set = new QPushButton(QStringLiteral("设置参数"), this);
    set->setObjectName(QString::number(IDC_SET_PARAMETERS));
    set->setDefault(true);
    auto* ok = new QPushButton(QStringLiteral("确  定"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->hide();
    auto* cancel = new QPushButton(QStringLiteral("取  消"), this);
    cancel->setObjectName(QStringLiteral("2"));
    connect(set, &QPushButton::clicked, this, &CSymbolTypeDlg::OnSetParameters);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CSymbolTypeDlg::OnSetParameters);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_picture);
    buttons->addStretch();
    buttons->addWidget(set);
    buttons->addWidget(cancel);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);

    m_picture->setPixmap(LoadBitmapById(440));
    int index = 0;
    if (!m_newSymbol) {
        const int c = m_info.id / 100;
        // Maps a category back to its row, the inverse of kCategories: id 801 gives category 8 and
        // row 7, 1203 gives category 12 and row 10, and 905 gives category 9, which sits last in
        // row 11.
        index = c >= 1 && c <= 8 ? c - 1 : c == 9 ? 11 : c >= 10 && c <= 12 ? c - 2 : -1;
        if (index < 0)
            m_newSymbol = 1;  // an id of no category: choose anew, with nothing selected
    }
    if (index >= 0)
        m_list->setCurrentRow(index);
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        m_picture->setPixmap(row >= 0 && row < 12 ? LoadBitmapById(kPictures[row]) : QPixmap());
    });
    m_list->setFocus();
    // Queued, so the call runs from the event loop after the constructor has returned; a direct
    // call would run the nested dialog, and accept or reject this one, before the caller could
    // start it.
    if (!m_newSymbol)  // the stored symbol's dialog opens at once
        QMetaObject::invokeMethod(this, &CSymbolTypeDlg::OnSetParameters, Qt::QueuedConnection);
}

void CSymbolTypeDlg::OnSetParameters()
{
    // The selected entry: the list's current row may be set by the focus alone.
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    const int index = selected.isEmpty() ? -1 : m_list->row(selected.first());
    if (index < 0)
        return;
    // kCategories has twelve entries, so a larger row must stop here before it is used as an
    // index.
    if (index >= 12) {
        sys::prompts().messageBox(QStringLiteral("对不起，目前不支持此类型工艺符号！"), {}, sys::MB_OK);
        return;
    }
    // Cancelling the parameter dialog closes this dialog too; the user does not come back to the
    // category list.
    if (setParameters(index))
        accept();
    else
        reject();
}

bool CSymbolTypeDlg::setParameters(int index)
{
    switch (kCategories[index]) {
    case 1: return roughness();
    case 2: return datum();
    case 3: return tolerance();
    case 4: return surfaceNumber();
    case 5: return sectionSteel();
    case 6: return toleranceSymbol();
    case 7: return fraction();
    case 8: return welding();
    case 10: return weldNumber();
    case 11: return weldBasic();
    case 12: return car();
    default: return other();
    }
}

// Parameters are numbered from 1 while the list counts from 0, so {"A"} lands in slot 1. Slots
// past the list receive an empty string, which keeps parameters of the previously stored symbol
// from surviving in the new result.
void CSymbolTypeDlg::setResult(int id, const QStringList& params)
{
    m_info.id = id;
    m_info.count = int(params.size());
    for (int n = 1; n < SET_TEMPLATE_INFO::Slots; ++n)
        m_info.params[size_t(n)] = params.value(n - 1);
}

bool CSymbolTypeDlg::roughness()
{
    RoughnessValues v;
    if (editing()) {
        const int id = m_info.id;
        // Ids come in pairs per type, without and with a value: 103 and 104 are type 15, 105 and
        // 106 type 16, and the rest type 7.
        v.type = id == 103 || id == 104 ? 15 : id == 105 || id == 106 ? 16 : 7;
        v.value = param(1);
    }
    CRoughnessDlg dlg(v, this);
    if (!confirmed(dlg))
        return false;
    const int base = v.type == 15 ? 103 : v.type == 16 ? 105 : 101;
    // Either a grade or a value selects the second id of the pair. Type 16 with neither gives 105
    // and no parameters; with a value it gives 106 and that value as its one parameter. A grade
    // with an empty value still gives the second id, with an empty parameter.
    const bool bare = v.grade == 0 && v.value.isEmpty();
    setResult(base + (bare ? 0 : 1), bare ? QStringList{} : QStringList{v.value});
    return true;
}

bool CSymbolTypeDlg::datum()
{
    DatumValues v;
    if (editing()) {
        // The variant part of the id is the datum type: 203 opens type 3, and an id outside
        // 201..204 opens type 1.
        v.type = numberIn(m_info.id - 200, 1, 4);
        v.letter = param(1).isEmpty() ? QStringLiteral("A") : gbkCut(param(1), 2);
    }
    CDatumDlg dlg(v, this);
    if (!confirmed(dlg))
        return false;
    setResult(200 + v.type, {v.letter});
    return true;
}

// The tolerance frame passes through the work table both ways: stored parameters fill it for the
// dialog, and the confirmed texts are put into it before the parameters are read back, so the
// result carries the texts as the table holds them.
bool CSymbolTypeDlg::tolerance()
{
    SymbolWorkTable& table = symbolWorkTable();
    for (int e = 1; e <= 5; ++e)
        table.clear(e);
    ToleranceValues v;
    int number = 1;
    if (editing()) {
        // A stored count above the table's entries is bounded.
        const int last = std::min(int(m_info.count) - 1, SymbolWorkTable::Entries - 1);
        // Parameter 1 is the characteristic's number, so entry k comes from parameter k + 1. A
        // stored count of 4 therefore fills entries 1 to 3 from parameters 2 to 4.
        for (int k = 1; k <= last; ++k)
            table.setText(k, k >= 2 && k <= 5 ? gbkCut(param(k + 1), 12) : param(k + 1));
        // Text that is no number converts to 0 and so becomes 1.
        number = numberIn(param(1).toInt(), 1, 18);  // 15..18 are characteristics too
        // Id 306 is the free-state form: entries 1 and 2 are its two values, where the other ids
        // keep a tolerance followed by up to four datums.
        if (m_info.id == 306) {
            v.freeState = true;
            v.value1 = table.text(1);
            v.value2 = table.text(2);
        } else {
            v.tolerance = table.text(1);
            for (int d = 0; d < 4; ++d)
                v.datums[size_t(d)] = table.text(d + 2);
        }
    } else {
        table.clear(6);
    }
    // The dialog works with a letter, the library with a number: 1 is 'A' and 18 is 'R'. The same
    // offset is undone after confirmation.
    v.characteristic = QChar(u'A' + number - 1);
    CToleranceDialog dlg(v, this);
    if (!confirmed(dlg))
        return false;
    number = v.characteristic.unicode() - 'A' + 1;
    table.setText(0, QString(v.characteristic));
    table.length[0] = 0;
    QStringList texts;
    if (v.freeState) {
        texts = {gbkCut(v.value1, kEntryBytes), gbkCut(v.value2, kEntryBytes)};
    } else {
        texts.append(gbkCut(v.tolerance, kEntryBytes));
        // Empty datums are dropped and later ones move up, so datums "A", "" and "C" are stored as
        // "A" and "C" and the gap is not kept.
        for (const QString& d : v.datums)
            if (!d.isEmpty())
                texts.append(gbkCut(d, kDatumBytes));
    }
    // '@' stands for the diameter sign; the text keeps within its entry.
    texts[0] = gbkCut(QString(texts[0]).replace(u'@', QChar(0x03C6)), kEntryBytes);
    // Entries without a text are cleared, otherwise those loaded from the stored symbol would
    // remain in the shared table.
    for (int e = 1; e <= 5; ++e) {
        if (e <= texts.size())
            table.setText(e, texts[e - 1]);
        else
            table.clear(e);
    }
    const int n = int(texts.size());
    QStringList params{QString::number(number)};
    for (int e = 1; e <= n; ++e)
        params.append(table.text(e));
    // The id counts the boxes after the characteristic: a tolerance alone gives 301, with two
    // datums 303, and with all four 305. The free-state form is 306 whatever its texts.
    setResult(v.freeState ? 306 : 301 + n - 1, params);
    return true;
}

bool CSymbolTypeDlg::surfaceNumber()
{
    QString number = editing() ? gbkCut(param(1), 3) : QStringLiteral("A");
    CSurfaceNumberDlg dlg(number, this);
    if (!confirmed(dlg))
        return false;
    setResult(401, {number});
    return true;
}

bool CSymbolTypeDlg::sectionSteel()
{
    int kind = editing() ? numberIn(m_info.id - 500, 1, 15) : 1;  // 515 selects kind 15
    CXingGangSymbolDlg dlg(kind, this);
    if (!confirmed(dlg))
        return false;
    setResult(500 + kind, {});
    return true;
}

bool CSymbolTypeDlg::toleranceSymbol()
{
    // Here the choice is held in parameter 1 and the id is 601 for every symbol, unlike the
    // section steel, basic weld and car symbols, which put it in the id and store no parameters.
    int number = editing() ? numberIn(param(1).toInt(), 1, 18) : 1;
    CToleranceSymbolDlg dlg(number, this);
    if (!confirmed(dlg))
        return false;
    setResult(601, {QString::number(number)});
    return true;
}

bool CSymbolTypeDlg::fraction()
{
    QString numerator, denominator;
    if (editing()) {
        SymbolWorkTable& table = symbolWorkTable();
        for (int e = 1; e <= 5; ++e)
            table.clear(e);
        table.setText(1, param(1));
        table.setText(2, param(2));
        // The dialog starts from the texts as the work table returns them, not from the raw
        // parameters.
        numerator = table.text(1);
        denominator = table.text(2);
    }
    CFractionDlg dlg(numerator, denominator, this);
    if (!confirmed(dlg))
        return false;
    setResult(701, {numerator, denominator});
    return true;
}

// Entry 0 of the work table holds the welding codes as bytes, and the entries after it hold texts.
// Parameter 1 carries the codes in text form, so text entry e is stored as parameter e + 1.
bool CSymbolTypeDlg::welding()
{
    SymbolWorkTable& table = symbolWorkTable();
    WeldDialogValues v;
    for (int e = 0; e < SymbolWorkTable::Entries; ++e)
        table.clear(e);
    if (editing()) {
        table.setBytes(0, weldCodeBytes(param(1)));
        for (int e = 1; e <= 12; ++e)
            table.setText(e, param(e + 1));
        // Bit 0 of the first code byte means symmetric and bit 1 double-sided: a value of 3 sets
        // both to 'y', a value of 2 only the second.
        v.symmetric = (table.codeByte(0) & 1) ? 'y' : 'n';
        v.doubleSided = (table.codeByte(0) & 2) ? 'y' : 'n';
    } else {
        table.setBytes(0, QByteArray(8, char(0x80)));
    }
    v.entries = table;
    CWeldDialog dlg(v, this);
    if (!confirmed(dlg))
        return false;
    // The shared table takes over the dialog's entries only after confirmation, and the parameters
    // are then read from it.
    table = v.entries;
    QStringList params{weldCodeText(table.bytes[0])};
    for (int e = 1; e <= 11; ++e)
        params.append(table.text(e));
    setResult(801, params);
    return true;
}

bool CSymbolTypeDlg::weldNumber()
{
    QString number = editing() ? gbkCut(param(1), 3) : QStringLiteral("A1");
    CWeldNumberDlg dlg(number, this);
    if (!confirmed(dlg))
        return false;
    setResult(1001, {number});
    return true;
}

bool CSymbolTypeDlg::weldBasic()
{
    // The id alone carries the choice: 1105 opens symbol 5 and is written back as 1100 + 5.
    // Anything outside 1101..1126 opens symbol 1.
    int symbol = editing() ? numberIn(m_info.id - 1100, 1, 26) : 1;
    CWeldBasicSymbolDlg dlg(symbol, this);
    if (!confirmed(dlg))
        return false;
    setResult(1100 + symbol, {});
    return true;
}

bool CSymbolTypeDlg::car()
{
    int symbol = editing() ? numberIn(m_info.id - 1200, 1, 9) : 1;
    CCarSymbolDlg dlg(symbol, this);
    if (!confirmed(dlg))
        return false;
    setResult(1200 + symbol, {});
    return true;
}

bool CSymbolTypeDlg::other()
{
    int symbol = 1;
    QString text;
    if (editing()) {
        const int id = m_info.id;
        if (id == 901) {
            // Counted in characters, whereas the other texts of this handler are cut by gbkCut.
            text = param(1).isEmpty() ? QStringLiteral("A") : param(1).left(1);  // one letter, double-byte ones too
        } else if (id >= 907 && id <= 912) {
            symbol = id - 900;
            // Ids 907 to 909 keep a short text of at most 2, and 910 to 912 one of up to 20.
            text = gbkCut(param(1), id <= 909 ? 2 : 20);
        } else {
            symbol = numberIn(id - 900, 1, 7);
        }
    }
    COtherSymbolDlg dlg(symbol, text, this);
    if (!confirmed(dlg))
        return false;
    // Symbols 2 to 6 take no text, so whatever the dialog left in it is not stored. Symbol 1
    // stores a single character and symbols from 7 on the whole text.
    if (symbol >= 2 && symbol <= 6)
        setResult(900 + symbol, {});
    else
        setResult(900 + symbol, {symbol == 1 ? text.left(1) : text});
    return true;
}

}  // namespace symbrel
