/*
 * Builds the markup dialogs in code and moves their values between the widgets and the markup
 * model. Helpers in the unnamed namespace make the edits, combo boxes and report lists that the
 * constructors lay out and fill. Several dialogs hold a reference to the caller's data, which must
 * outlive them, and write to it in accept or, for replies, in Submit. List rows are matched to
 * vector elements by position alone, so the reply list is rebuilt after each change to its vector.
 * The opinion and reply dialogs pass their long text through the two line-break functions on the
 * way in and out.
 */
#include "pellion/PostilDialogs.h"

#include "pellion/DialogParts.h"
#include "platform/canvas/Font.h"
#include "platform/canvas/Gdi.h"
#include "platform/system/Prompt.h"

#include <QAbstractItemView>
#include <QDoubleValidator>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <map>
#include <set>

namespace pellion {

// The position in this list is the number kept in m_nQuickState, so 已修改 is 1. Reordering the names
// would change what existing replies mean.
QStringList QuickStateNames()
{
    return {QStringLiteral("同意"), QStringLiteral("已修改"), QStringLiteral("不接受")};
}

// The leader region dialog keeps the position, so 矩形 is 3, while the opinion dialog keeps the name
// itself. Both the order and the spelling therefore matter to existing data.
QStringList RegionNames()
{
    return {QStringLiteral("圆点"), QStringLiteral("箭头"), QStringLiteral("椭圆"), QStringLiteral("矩形"),
            QStringLiteral("无")};
}

QString StoredLineBreaks(const QString& typed)
{
    // CR LF is first reduced to LF, so that a break already in the stored form does not become CR
    // CR LF: "a\r\nb\nc" gives "a\r\nb\r\nc".
    return QString(typed).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\n', QStringLiteral("\r\n"));
}

QString TypedLineBreaks(const QString& stored)
{
    return QString(stored).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

namespace {

// Script names as the Windows font enumeration gives them, for the writing systems a family covers.
const std::map<QFontDatabase::WritingSystem, const char*>& ScriptNames()
{
    // A writing system without an entry here adds no script to its family. The table is built
    // once, on first use.
    static const std::map<QFontDatabase::WritingSystem, const char*> names = {
        {QFontDatabase::Latin, "Western"},       {QFontDatabase::Greek, "Greek"},
        {QFontDatabase::Cyrillic, "Cyrillic"},   {QFontDatabase::Hebrew, "Hebrew"},
        {QFontDatabase::Arabic, "Arabic"},       {QFontDatabase::Thai, "Thai"},
        {QFontDatabase::Vietnamese, "Vietnamese"}, {QFontDatabase::SimplifiedChinese, "CHINESE_GB2312"},
        {QFontDatabase::TraditionalChinese, "CHINESE_BIG5"}, {QFontDatabase::Japanese, "Japanese"},
        {QFontDatabase::Korean, "Hangul"},
    };
    return names;
}

// The Chinese system faces that the drawing rules map onto an installed family, with the two scripts
// they carry in stored font names.
const char* const ChineseFaces[] = {"宋体", "新宋体", "黑体", "仿宋", "仿宋_GB2312", "楷体", "楷体_GB2312", "微软雅黑"};

// Yields one pair of face and script for each script of a face. CFontList::Fill counts the pairs
// of a face to decide whether the script must be shown.
std::vector<std::pair<QString, QString>> FontEntries()
{
    std::vector<std::pair<QString, QString>> entries;
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families) {
        if (family.startsWith('@'))
            continue;  // vertical fonts
        std::vector<QString> scripts;
        for (const QFontDatabase::WritingSystem ws : QFontDatabase::writingSystems(family))
            if (const auto it = ScriptNames().find(ws); it != ScriptNames().end())
                scripts.push_back(QString::fromLatin1(it->second));
        // The empty script keeps a family in the list when none of its writing systems is in the
        // table. Its single pair makes it appear under the plain name.
        if (scripts.empty())
            scripts.push_back(QString());
        for (const QString& s : scripts)
            entries.emplace_back(family, s);
    }
    for (const char* face : ChineseFaces) {
        // A face already among the families has its pairs from the loop above, and a second set
        // would raise its count. A face whose mapped family is not installed is left out.
        const QString name = QString::fromUtf8(face);
        // The family is looked up by its name or an alias: in a Chinese locale the list names the
        // installed family by its Chinese name.
        if (families.contains(name) ||
            !QFontDatabase::hasFamily(canvas::familyForFace(name, canvas::GB2312_CHARSET, canvas::DEFAULT_PITCH)))
            continue;
        // Two pairs per face mean that it is always shown with a script: 宋体 appears as "宋体
        // (CHINESE_GB2312)" and "宋体 (Western)".
        entries.emplace_back(name, QStringLiteral("CHINESE_GB2312"));
        entries.emplace_back(name, QStringLiteral("Western"));
    }
    return entries;
}

// Disabled edits serve as plain displays of values the user may read but not change.
QLineEdit* Edit(QWidget* parent, int id, bool enabled = true)
{
    auto* e = new QLineEdit(parent);
    Name(e, id);
    e->setEnabled(enabled);
    return e;
}

QPlainTextEdit* TextEdit(QWidget* parent, int id)
{
    auto* e = new QPlainTextEdit(parent);
    Name(e, id);
    // Tab moves on to the next control instead of being typed into the text.
    e->setTabChangesFocus(true);
    return e;
}

QComboBox* Combo(QWidget* parent, int id, const QStringList& items, bool editable)
{
    auto* c = new QComboBox(parent);
    Name(c, id);
    c->setEditable(editable);
    c->addItems(items);
    // Adding items to an empty combo box selects the first one. Going back to -1 leaves the choice
    // open until the dialog sets it.
    c->setCurrentIndex(-1);
    return c;
}

// A group of buttons whose captions are typed into an edit where its selection is.
QGroupBox* SpecialCharacters(QWidget* parent, QPlainTextEdit* target, const std::vector<std::pair<int, const char*>>& keys,
                             int settingsId)
{
    auto* group = new QGroupBox(QStringLiteral("常用特殊字符"), parent);
    auto* row = new QHBoxLayout(group);
    for (const auto& [id, caption] : keys) {
        auto* b = new QPushButton(QString::fromUtf8(caption), group);
        Name(b, id);
        // With the target as context object the connection ends when the edit is destroyed, so the
        // lambda cannot run on a dead pointer.
        QObject::connect(b, &QPushButton::clicked, target, [target, b] {
            target->setFocus();
            // A selection in the edit is replaced by the caption; without one it goes in at the
            // cursor.
            target->insertPlainText(b->text());
        });
        row->addWidget(b);
    }
    auto* settings = new QPushButton(QStringLiteral("设置"), group);  // no action
    Name(settings, settingsId);
    row->addWidget(settings);
    return group;
}

// A report list whose columns take the given fractions of its width.
QTreeWidget* ReportList(QWidget* parent, int id, const QStringList& headers, const std::vector<double>& fractions)
{
    auto* list = new QTreeWidget(parent);
    Name(list, id);
    list->setRootIsDecorated(false);
    list->setHeaderLabels(headers);
    list->setMinimumWidth(480);
    // Widths come from the minimum width of 480, not the actual one: the reply list's fractions
    // 1/6, 1/3, 1/6, 1/3 give 80, 160, 80 and 160 pixels.
    for (size_t i = 0; i < fractions.size(); ++i)
        list->setColumnWidth(int(i), int(list->minimumWidth() * fractions[i]));
    return list;
}

// Adds one row per reply in vector order, which lets callers use a row number as an index. The
// texts are the reply's columns 1 to 4, while an opinion's columns are read from 0.
void FillReplies(QTreeWidget* list, const std::vector<CPostilReply>& replies)
{
    list->clear();
    for (const CPostilReply& r : replies)
        list->addTopLevelItem(new QTreeWidgetItem({r.ColumnText(1), r.ColumnText(2), r.ColumnText(3), r.ColumnText(4)}));
}

QTreeWidget* ReplyList(QWidget* parent, int id)
{
    return ReportList(parent, id,
                      {QStringLiteral("回复者"), QStringLiteral("回复时间"), QStringLiteral("简明回复"),
                       QStringLiteral("回复信息")},
                      {1 / 6.0, 1 / 3.0, 1 / 6.0, 1 / 3.0});
}

// Returns -1 when nothing is selected, so callers must test the row before they index with it.
int SelectedRow(QTreeWidget* list)
{
    const QList<QTreeWidgetItem*> items = list->selectedItems();
    return items.isEmpty() ? -1 : list->indexOfTopLevelItem(items.front());
}

}  // namespace

// ---- font list ------------------------------------------------------------------------------------------

CFontList::CFontList(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    // Enter must not add typed text to the list, because HasSelection treats every list entry as a
    // valid font.
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->setMaxLength(32);
}

void CFontList::Fill()
{
    // Read before clear, which also empties the edit text.
    const QString remembered = currentText();
    clear();
    const auto entries = FontEntries();
    std::map<QString, int> occurrences;
    // Count first, because whether a face needs its script can only be known after all pairs are
    // seen. A face with one pair is shown by name alone.
    for (const auto& e : entries)
        ++occurrences[e.first];
    QStringList shown;
    for (const auto& [face, script] : entries)
        shown << (occurrences[face] > 1 ? face + " (" + script + ")" : face);
    shown.removeDuplicates();
    shown.sort();
    addItems(shown);
    // Matching by prefix lets a bare face name find its entry with a script: 宋体 selects the first
    // item starting with it. Without a match the old text stays as typed text, with no entry
    // chosen.
    const int at = findText(remembered, Qt::MatchStartsWith);
    setCurrentIndex(at);
    if (at < 0)
        setEditText(remembered);
}

// The index alone is not enough: typing into the edit can leave the last chosen index in place, so
// the text must still equal that entry.
bool CFontList::HasSelection() const
{
    return currentIndex() >= 0 && itemText(currentIndex()) == currentText();
}

void CFontList::keyPressEvent(QKeyEvent* event)
{
    // A plain Up or Down opens the closed list instead of stepping to the next font unseen. With
    // Alt or Ctrl, or once the list is open, the key goes to the base class.
    const bool arrow = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
    if (arrow && !(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) && !view()->isVisible()) {
        showPopup();
        return;
    }
    QComboBox::keyPressEvent(event);
}

// ---- opinion --------------------------------------------------------------------------------------------

COpinionDialog::COpinionDialog(QWidget* parent, Fields& fields)
    : QDialog(parent), m_fields(fields), m_text(TextEdit(this, IDC_TEXT)),
      m_region(Combo(this, IDC_REGION, RegionNames(), false)),
      m_height(Combo(this, IDC_HEIGHT, {"8", "9", "10", "11", "12", "14", "18", "20"}, true)),
      m_font(new CFontList(this))
{
    Name(this, IDD);
    Name(m_font, IDC_FONT);
    setWindowTitle(QStringLiteral("圈阅意见"));
    auto* layout = new QVBoxLayout(this);
    auto* opinion = new QGroupBox(QStringLiteral("请填写圈阅意见"), this);
    auto* form = new QFormLayout(opinion);
    // Author and time are shown only; accept does not copy them back.
    auto* author = Edit(opinion, IDC_AUTHOR, false);
    auto* time = Edit(opinion, IDC_TIME, false);
    author->setText(fields.author);
    time->setText(fields.time);
    // The edit works with single LF breaks; accept turns them back into CR LF.
    m_text->setPlainText(TypedLineBreaks(fields.text));
    form->addRow(QStringLiteral("圈阅者"), author);
    form->addRow(QStringLiteral("圈阅时间"), time);
    form->addRow(QStringLiteral("圈阅意见"), m_text);
    layout->addWidget(opinion);
    layout->addWidget(SpecialCharacters(this, m_text,
                                        {{1054, "α"}, {1055, "β"}, {1056, "γ"}, {1057, "δ"}, {1058, "λ"}, {1059, "φ"}},
                                        IDC_SETTINGS));
    auto* region = new QGroupBox(QStringLiteral("请选择引出点区域类型"), this);
    auto* regionForm = new QFormLayout(region);
    regionForm->addRow(QStringLiteral("区域类型"), m_region);
    layout->addWidget(region);
    auto* fontForm = new QFormLayout;
    fontForm->addRow(QStringLiteral("字高"), m_height);
    fontForm->addRow(QStringLiteral("字体"), m_font);
    layout->addLayout(fontForm);
    layout->addLayout(Buttons(this, QStringLiteral("确定"), QStringLiteral("取消")));

    // Fill takes its remembered text from the edit, so the stored font has to be set before it
    // runs.
    m_font->setEditText(fields.font);
    m_font->Fill();
    // Fill may have picked an entry by prefix alone. Only an exact match counts as the stored
    // font; otherwise nothing is chosen and accept asks for a font.
    m_font->setCurrentIndex(m_font->findText(fields.font, Qt::MatchExactly));
    m_height->setCurrentIndex(m_height->findText(fields.height, Qt::MatchExactly));
    // A stored height that is not in the list, such as 13, leaves the edit empty, so OK asks for a
    // height. The user may still type one.
    if (m_height->currentIndex() < 0)
        m_height->setEditText(QString());
    m_region->setCurrentIndex(m_region->findText(fields.region, Qt::MatchExactly));
}

// All checks come before the first write, so a refused OK leaves the caller's fields untouched.
// Returning without QDialog::accept keeps the dialog open.
void COpinionDialog::accept()
{
    const auto refuse = [](const char* text) {
        sys::prompts().messageBox(QString::fromUtf8(text), QString(), sys::MB_OK);
    };
    if (!m_font->HasSelection())
        return refuse("请选择字体");
    if (m_height->currentText().isEmpty())
        return refuse("请输入字高");
    if (m_region->currentIndex() < 0)
        return refuse("请选择区域类型");
    // m_fields refers to the caller's struct, so these assignments are the dialog's result.
    m_fields.text = StoredLineBreaks(m_text->toPlainText());
    m_fields.font = m_font->currentText();
    m_fields.height = m_height->currentText();
    m_fields.region = m_region->currentText();
    QDialog::accept();
}

// ---- leader region --------------------------------------------------------------------------------------

CLeaderRegionDialog::CLeaderRegionDialog(QWidget* parent)
    : QDialog(parent), m_x(Edit(this, IDC_RADIUS_X)), m_y(Edit(this, IDC_RADIUS_Y)),
      m_region(Combo(this, IDC_REGION, RegionNames(), false))
{
    Name(this, IDD);
    setWindowTitle(QStringLiteral("引出区域"));
    auto* form = new QFormLayout(this);
    for (QLineEdit* e : {m_x, m_y}) {
        auto* v = new QDoubleValidator(e);
        // toFloat reads numbers in the C locale, so the validator must do so too; otherwise a
        // system with a decimal comma would let through text that accept cannot convert.
        v->setLocale(QLocale::c());
        e->setValidator(v);
    }
    // The dialog starts with radii 15 and 12 and the first region, 圆点.
    m_x->setText("15");
    m_y->setText("12");
    m_region->setCurrentIndex(0);
    form->addRow(QStringLiteral("X方向半径"), m_x);
    form->addRow(QStringLiteral("Y方向半径"), m_y);
    form->addRow(QStringLiteral("区域类型"), m_region);
    form->addRow(Buttons(this, QStringLiteral("确 定"), QStringLiteral("取 消")));
}

// Converts both radii before storing anything, so Point keeps its earlier value when either number
// is refused.
void CLeaderRegionDialog::accept()
{
    bool okX = false, okY = false;
    const float x = m_x->text().toFloat(&okX), y = m_y->text().toFloat(&okY);
    // The validator lets unfinished input such as an empty edit or a lone minus sign stand while
    // typing, so the conversion has to be checked here.
    if (!okX || !okY) {
        sys::prompts().messageBox(QStringLiteral("请输入一个数。"), QString(), sys::MB_OK | sys::MB_ICONWARNING);
        return;
    }
    // The stored kind is the row in RegionNames, 0 for 圆点 to 4 for 无; having no row counts as 0.
    m_point.m_nRegion = short(std::max(0, m_region->currentIndex()));
    m_point.m_fRadiusX = x;
    m_point.m_fRadiusY = y;
    QDialog::accept();
}

// ---- reply ----------------------------------------------------------------------------------------------

CReplyDialog::CReplyDialog(QWidget* parent, const CPostilOpinion& opinion, const QString& replier,
                           std::vector<CPostilReply>& result)
    : QDialog(parent), m_result(result), m_working(result), m_strReplier(replier),
      m_list(ReplyList(this, IDC_REPLIES)), m_replier(Edit(this, IDC_REPLIER, false)),
      m_time(Edit(this, IDC_REPLY_TIME, false)), m_state(Combo(this, IDC_STATE, QuickStateNames(), true)),
      m_text(TextEdit(this, IDC_REPLY_TEXT))
{
    Name(this, IDD);
    setWindowTitle(QStringLiteral("回复圈阅意见"));
    auto* layout = new QVBoxLayout(this);
    auto* opinionBox = new QGroupBox(QStringLiteral("圈阅意见"), this);
    auto* form = new QFormLayout(opinionBox);
    // Goes in step with the labels below: entry i of both arrays describes the same row.
    const std::pair<int, QString> fields[] = {{IDC_AUTHOR, opinion.m_strAuthor}, {IDC_TIME, opinion.m_strTime},
                                              {IDC_TEXT, TypedLineBreaks(opinion.m_strText)}};
    const char* labels[] = {"圈阅者", "圈阅时间", "圈阅意见"};
    for (int i = 0; i < 3; ++i) {
        QLineEdit* e = Edit(opinionBox, fields[i].first, false);
        e->setText(fields[i].second);
        form->addRow(QString::fromUtf8(labels[i]), e);
    }
    layout->addWidget(opinionBox);
    layout->addWidget(new QLabel(QStringLiteral("圈阅意见回复列表"), this));
    layout->addWidget(m_list);
    auto* replyBox = new QGroupBox(QStringLiteral("请填写回复意见"), this);
    auto* replyForm = new QFormLayout(replyBox);
    replyForm->addRow(QStringLiteral("回复者"), m_replier);
    replyForm->addRow(QStringLiteral("回复时间"), m_time);
    replyForm->addRow(QStringLiteral("简明回复"), m_state);
    replyForm->addRow(QStringLiteral("回复意见"), m_text);
    layout->addWidget(replyBox);
    layout->addWidget(SpecialCharacters(this, m_text,
                                        {{1061, "φ"}, {1060, "α"}, {1005, "β"}, {1006, "γ"}, {1010, "δ"}, {1012, "λ"}},
                                        IDC_SETTINGS));
    auto* actions = new QHBoxLayout;
    // Button i runs handler i, so the two arrays must keep the same order.
    const std::pair<int, const char*> buttons[] = {{IDC_ADD, "新增"}, {IDC_CHANGE, "修改"}, {IDC_SUBMIT, "提交"}};
    const std::function<void()> handlers[] = {[this] { Add(); }, [this] { Change(); }, [this] { Submit(); }};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(buttons[i].second), this);
        Name(b, buttons[i].first);
        connect(b, &QPushButton::clicked, this, handlers[i]);
        actions->addWidget(b);
    }
    layout->addLayout(actions);
    layout->addLayout(Buttons(this, QStringLiteral("确定"), QStringLiteral("取消")));

    m_replier->setText(replier);
    m_time->setText(PostilTimeNow());
    // A new reply starts as 同意, with the current time and the replier passed in.
    m_state->setCurrentIndex(0);
    ShowList(m_working);
    // From here on each change of selection loads the editors; the list was filled before, while
    // nothing listened.
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CReplyDialog::ShowReply);
}

// Collects the editors into a reply. The time is a parameter because Add stamps the current time,
// while Change keeps the one on display.
CPostilReply CReplyDialog::EditedReply(const QString& time) const
{
    CPostilReply r;
    r.m_strReplier = m_replier->text();
    r.m_strTime = time;
    // The state is stored as its position, so 已修改 gives 1. Text that is none of the names gives -1
    // from indexOf and is stored as 0.
    r.m_nQuickState = short(std::max<qsizetype>(0, QuickStateNames().indexOf(m_state->currentText())));
    r.m_strText = StoredLineBreaks(m_text->toPlainText());
    return r;
}

void CReplyDialog::ShowList(const std::vector<CPostilReply>& replies)
{
    // Clearing the list can drop the selection and so call ShowReply, which would overwrite what
    // the user has typed. Blocking the signals keeps the editors as they are.
    const QSignalBlocker quiet(m_list);
    FillReplies(m_list, replies);
}

// Loads the selected working reply into the editors. When the selection is lost it prepares an
// empty reply instead, under the dialog's own replier and the current time.
void CReplyDialog::ShowReply()
{
    const int row = SelectedRow(m_list);
    const bool selected = row >= 0 && size_t(row) < m_working.size();
    const CPostilReply shown = selected ? m_working[size_t(row)] : CPostilReply{0, 0, m_strReplier, PostilTimeNow(), -1, {}};
    m_replier->setText(shown.m_strReplier);
    m_time->setText(shown.m_strTime);
    m_state->setCurrentIndex(shown.m_nQuickState);
    // The state box is editable, so its text is cleared explicitly when the reply has no state.
    if (shown.m_nQuickState < 0)
        m_state->setEditText(QString());
    m_text->setPlainText(TypedLineBreaks(shown.m_strText));
}

// Appends to the working list only; the caller's vector does not change until Submit. The rebuilt
// list has no selected row, so Change needs a new selection first.
void CReplyDialog::Add()
{
    m_working.push_back(EditedReply(PostilTimeNow()));
    ShowList(m_working);
}

void CReplyDialog::Change()
{
    const int row = SelectedRow(m_list);
    // Replies with m_nStored set are fixed: they can be read here, but 修改 has no effect on them.
    // Nor does it without a selected row.
    if (row < 0 || size_t(row) >= m_working.size() || m_working[size_t(row)].m_nStored)
        return;
    // Replaces the whole element. Replier and time come from the disabled edits, which ShowReply
    // filled from this same row, so both survive the change.
    m_working[size_t(row)] = EditedReply(m_time->text());
    ShowList(m_working);
}

// The only place that writes to the caller's vector. It may run several times, and a later cancel
// does not take back what was submitted.
void CReplyDialog::Submit()
{
    m_result = m_working;
    ShowList(m_result);
}

// ---- all replies ----------------------------------------------------------------------------------------

CAllRepliesDialog::CAllRepliesDialog(QWidget* parent, std::vector<CPostilOpinion> opinions)
    : QDialog(parent), m_opinions(std::move(opinions)),
      m_opinionList(ReportList(this, IDC_OPINIONS,
                               {QStringLiteral("圈阅者"), QStringLiteral("圈阅时间"), QStringLiteral("圈阅意见")},
                               {1 / 6.0, 1 / 3.0, 1 / 2.0})),
      m_replyList(ReplyList(this, IDC_REPLIES)), m_state(Combo(this, IDC_STATE, QuickStateNames(), false))
{
    Name(this, IDD);
    setWindowTitle(QStringLiteral("查看所有圈阅意见的回复"));
    // This order fixes the meaning of the m_edits positions: 0 to 2 belong to the opinion and 3 to
    // 5 to the reply. ShowOpinion and ShowReply rely on it.
    const int ids[] = {IDC_AUTHOR, IDC_TIME, IDC_TEXT, IDC_REPLIER, IDC_REPLY_TIME, IDC_REPLY_TEXT};
    for (int i = 0; i < 6; ++i)
        m_edits[i] = Edit(this, ids[i], false);
    m_state->setEnabled(false);
    auto* layout = new QVBoxLayout(this);
    auto* opinionBox = new QGroupBox(QStringLiteral("所有圈阅意见的列表"), this);
    auto* opinionForm = new QFormLayout(opinionBox);
    opinionForm->addRow(m_opinionList);
    opinionForm->addRow(QStringLiteral("圈阅者"), m_edits[0]);
    opinionForm->addRow(QStringLiteral("圈阅时间"), m_edits[1]);
    opinionForm->addRow(QStringLiteral("圈阅意见"), m_edits[2]);
    auto* replyBox = new QGroupBox(QStringLiteral("被选中的圈阅意见的回复列表"), this);
    auto* replyForm = new QFormLayout(replyBox);
    replyForm->addRow(m_replyList);
    replyForm->addRow(QStringLiteral("回复者"), m_edits[3]);
    replyForm->addRow(QStringLiteral("回复时间"), m_edits[4]);
    replyForm->addRow(QStringLiteral("简明回复"), m_state);
    replyForm->addRow(QStringLiteral("回复意见"), m_edits[5]);
    layout->addWidget(opinionBox);
    layout->addWidget(replyBox);
    layout->addLayout(Buttons(this, QStringLiteral("返 回"), QString()));

    // Rows follow the order of m_opinions, since the row number is used as its index.
    for (const CPostilOpinion& o : m_opinions)
        m_opinionList->addTopLevelItem(new QTreeWidgetItem({o.ColumnText(0), o.ColumnText(1), o.ColumnText(2)}));
    // Shows the first opinion without selecting its row. With no opinions the call returns at once
    // and both parts stay empty.
    ShowOpinion(0);
    // A lost selection passes -1, which ShowOpinion ignores, so the last opinion stays on display.
    connect(m_opinionList, &QTreeWidget::itemSelectionChanged, this, [this] { ShowOpinion(SelectedRow(m_opinionList)); });
    connect(m_replyList, &QTreeWidget::itemSelectionChanged, this, [this] { ShowReply(SelectedRow(m_replyList)); });
}

// Switches the lower half of the dialog to the replies of the given opinion, then shows the first
// of them.
void CAllRepliesDialog::ShowOpinion(int row)
{
    if (row < 0 || size_t(row) >= m_opinions.size())
        return;
    // Set before the ShowReply call below, which looks up its replies through this index.
    m_nOpinion = row;
    const CPostilOpinion& o = m_opinions[size_t(row)];
    for (int i = 0; i < 3; ++i)
        m_edits[i]->setText(o.ColumnText(i));
    // Keeps the refill from calling ShowReply through the selection signal while the rows are
    // being replaced.
    const QSignalBlocker quiet(m_replyList);
    FillReplies(m_replyList, o.m_replies);
    // ShowReply returns early for an opinion without replies, so the previous reply's texts must
    // be cleared here.
    for (int i = 3; i < 6; ++i)
        m_edits[i]->clear();
    ShowReply(0);
}

// Needs m_nOpinion to be a valid index. Until ShowOpinion has set it the reply list is empty, so
// no selection can lead here.
void CAllRepliesDialog::ShowReply(int row)
{
    const auto& replies = m_opinions[size_t(m_nOpinion)].m_replies;
    if (row < 0 || size_t(row) >= replies.size())
        return;
    const CPostilReply& r = replies[size_t(row)];
    m_edits[3]->setText(r.m_strReplier);
    m_edits[4]->setText(r.m_strTime);
    m_edits[5]->setText(r.m_strText);
    if (r.m_nQuickState >= 0 && r.m_nQuickState <= 2)
        m_state->setCurrentIndex(r.m_nQuickState);
}

// ---- reviewer filter ------------------------------------------------------------------------------------

CReviewerFilterDialog::CReviewerFilterDialog(QWidget* parent, std::vector<CPostilFileInfo>& files)
    : QDialog(parent), m_files(files), m_list(new QListWidget(this))
{
    Name(this, IDD);
    Name(m_list, IDC_REVIEWERS);
    setWindowTitle(QStringLiteral("选择显示的圈阅意见(所属用户名)"));
    // One item per file in vector order; accept depends on row i standing for file i. Two files
    // with the same user name still get separate rows.
    for (const CPostilFileInfo& f : files) {
        auto* item = new QListWidgetItem(f.m_strUserName, m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(f.m_nShown ? Qt::Checked : Qt::Unchecked);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(Buttons(this, QStringLiteral("确定"), QStringLiteral("取消")));
}

// Copies the check marks back as 1 or 0. Cancel skips this, so the files keep their earlier flags.
void CReviewerFilterDialog::accept()
{
    // m_files is the caller's own vector. If its size no longer equals the number of rows,
    // positions cannot be trusted to match, and the dialog closes without writing.
    if (size_t(m_list->count()) == m_files.size())
        for (int i = 0; i < m_list->count(); ++i)
            m_files[size_t(i)].m_nShown = m_list->item(i)->checkState() == Qt::Checked ? 1 : 0;
    QDialog::accept();
}

}  // namespace pellion
