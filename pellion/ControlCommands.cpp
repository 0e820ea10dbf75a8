// The control window's keys, commands with their update rules, and its context menus.
#include "pellion/PostilTool.h"
#include "pellion/PellionCtrl.h"
#include "pellion/Trace.h"

#include <QKeyEvent>
#include <QMenu>
#include <functional>

namespace pellion {

namespace {

// Two spans are handled as ranges: 32791 to 32824 for content groups, 34 ids in all, and 32880 to
// 32896 for markup, where a few ids inside the span are treated apart. A new id must stay out of
// both spans unless it belongs there.
enum : int {
    ID_PROCESS_DOCUMENT = 32768, ID_TECHNICAL = 32769, ID_ZOOM_OUT = 32771, ID_ZOOM_STATE = 32772,
    ID_ZOOM_FULL = 32773, ID_PICK_STATE = 32774, ID_PROCESS_CARDS = 32775, ID_OPERATION_CARDS = 32776,
    ID_FIRST = 32777, ID_NEXT = 32778, ID_PREVIOUS = 32779, ID_LAST = 32780, ID_WINDOW_ZOOM = 32781,
    ID_COVER = 32782, ID_RASTER_ONE_TO_ONE = 32783, ID_HIDE_FRAME = 32784, ID_IMAGE_PROPERTIES = 32787,
    ID_ABOUT = 32788, ID_GOTO_PAGE = 32789, ID_DEFAULT_FIRST_PAGE = 32790, ID_GROUP_FIRST = 32791,
    ID_GROUP_LAST = 32824, ID_DWG_CONVERT = 32825, ID_BACKGROUND = 32826, ID_MARKUP_FIRST = 32880,
    ID_REPLY_STATE = 32884, ID_CANCEL_MENU = 32888, ID_MARKUP_STATE = 32892, ID_MARKUP_LAST = 32896,
    ID_SAVE_ALL = 32900, ID_RECT_MODE_BUTTON = 32905, ID_NEW_MARKUP_BUTTON = 32906, ID_TB_COVER = 32907, ID_TB_PROCESS = 32908, ID_TB_OPERATION = 32909,
    ID_TB_FIRST = 32910, ID_TB_PREVIOUS = 32911, ID_TB_NEXT = 32912, ID_TB_LAST = 32913, ID_RECT_MODE = 32942,
    ID_PICK_FIRST = 32956, ID_PICK_LAST = 32958, ID_ZOOM_IN = 32968, ID_ONE_TO_ONE = 32969,
};

// One menu item: a command, a separator (id 0, no text) or a submenu (id 0 with text and items).
struct MenuItem {
    int id;
    const char* text;
    // The empty default lets a plain entry be written as just an id and a text.
    std::vector<MenuItem> items = {};
};

// This block ends with a separator, as do the others that are followed by more items, so
// MenuContents can join them without adding its own. BuildContextMenu also relies on its size,
// separator included, to cut it from the head of a raster menu.
const std::vector<MenuItem> PageItems = {
    {ID_FIRST, "第一页"}, {ID_PREVIOUS, "上一页"}, {ID_NEXT, "下一页"}, {ID_LAST, "最后一页"}, {0, nullptr}};
const std::vector<MenuItem> ZoomItems = {
    {ID_ZOOM_OUT, "缩小显示"}, {ID_ZOOM_STATE, "放大状态"}, {ID_ZOOM_FULL, "充满窗口"}, {0, nullptr}};
const std::vector<MenuItem> ProcessItems = {{ID_COVER, "封面"},        {ID_PROCESS_CARDS, "过程卡"},
                                            {ID_OPERATION_CARDS, "工序卡/技术文档"}, {0, nullptr},
                                            {ID_GOTO_PAGE, "到指定页"}, {ID_DEFAULT_FIRST_PAGE, "设置默认首显页"},
                                            {0, nullptr}};
const std::vector<MenuItem> DrawingItems = {
    {ID_HIDE_FRAME, "隐藏图框"}, {ID_DWG_CONVERT, "打开DWG时选择布局空间"}, {0, nullptr}};
const std::vector<MenuItem> RasterItems = {
    {ID_RASTER_ONE_TO_ONE, "原始大小"}, {ID_IMAGE_PROPERTIES, "图像属性..."}, {0, nullptr}};
// The single entry with empty text is a placeholder: BuildContextMenu looks it up by its id to
// find the submenu, then gives it the name of the first content entry.
const std::vector<MenuItem> GroupItems = {{0, "内容", {{ID_GROUP_FIRST, ""}}}, {0, nullptr}};
// Showing and filtering stay on the menus, so opinions hidden by either can be brought back.
const std::vector<MenuItem> MarkupItems = {{ID_MARKUP_STATE, "圈阅状态"}, {32886, "新增圈阅意见"},
                                           {32890, "显示圈阅意见"},   {32885, "过滤圈阅意见"}, {0, nullptr}};
const std::vector<MenuItem> TailItems = {{ID_BACKGROUND, "设置背景色"}, {ID_ABOUT, "关于"}};
// Order matters here: the submenu with the three reply states must stay at position 6, counted
// from 0, because BuildContextMenu greys it by position.
const std::vector<MenuItem> OpinionItems = {
    {32880, "修改圈阅意见"},   {32883, "删除圈阅意见"},   {32881, "新增引出点"},
    {32882, "删除引出点"},     {32896, "移动圈阅意见框"}, {32887, "回复当前圈阅"},
    {0, "回复状态", {{32895, "同意"}, {32889, "已修改"}, {32891, "不接受"}}},
    {32893, "查看所有圈阅回复"}, {32885, "过滤圈阅意见"}, {0, nullptr},
    {ID_CANCEL_MENU, "取消菜单"}};

// Returns a fresh list that the caller may cut down. The menus come in pairs that differ only in
// the markup block, such as 1017 and 1005, or 1019 and 207. An id without a case gives an empty
// list, and so an empty menu.
std::vector<MenuItem> MenuContents(int menuId)
{
    std::vector<std::vector<MenuItem>> parts;
    switch (menuId) {
    case 1017: parts = {ProcessItems, PageItems, ZoomItems, TailItems}; break;
    case 1005: parts = {ProcessItems, PageItems, ZoomItems, MarkupItems, TailItems}; break;
    case 1019: parts = {ZoomItems, DrawingItems, TailItems}; break;
    case 207: parts = {ZoomItems, DrawingItems, MarkupItems, TailItems}; break;
    case 1021: parts = {GroupItems, PageItems, ZoomItems, TailItems}; break;
    case 1004: parts = {GroupItems, PageItems, ZoomItems, MarkupItems, TailItems}; break;
    case 1015: parts = {PageItems, ZoomItems, RasterItems, TailItems}; break;
    case 1007: parts = {PageItems, ZoomItems, RasterItems, MarkupItems, TailItems}; break;
    case 216: parts = {OpinionItems}; break;
    default: break;
    }
    std::vector<MenuItem> items;
    for (const auto& p : parts)
        items.insert(items.end(), p.begin(), p.end());
    return items;
}

}  // namespace

// ---- keys -----------------------------------------------------------------------------------------------

void CPellionCtrl::keyPressEvent(QKeyEvent* event)
{
    // Every key-down is the control's: none reaches the host as a KeyDown event.
    OnKey(event->key(), event->modifiers());
    // Accepted whatever OnKey returned, so a key it does not know stops here too.
    event->accept();
}

// True means the key is one the control knows, not that something happened: Page Up with
// navigation keys switched off returns true and moves nothing. With Ctrl held the first switch
// answers for every key, so Ctrl+Left does not scroll.
bool CPellionCtrl::OnKey(int key, Qt::KeyboardModifiers modifiers)
{
    const bool nav = m_nav.NavigationKeysEnabled();
    const bool baseActive = !m_nav.RasterActive();
    if (modifiers & Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_A:
            AboutBox();
            Trace("\n文件名:%s", qUtf8Printable(m_docs.m_strFileName));
            return true;
        case Qt::Key_G:
            if (nav)
                GoToPageDialog();
            return true;
        case Qt::Key_O: OnZoomOut(); return true;
        case Qt::Key_S: DefaultFirstPageDialog(); return true;
        case Qt::Key_W: SetZoomFull(); return true;
        default: return false;
        }
    }
    switch (key) {
    case Qt::Key_Escape:
        // The cursor is reset only when a click state is actually left; Escape in state 'n' leaves
        // it alone.
        if (m_docs.m_cClickState != 'n') {
            SetClickState(QStringLiteral("n"));
            setCursor(Qt::ArrowCursor);
        }
        return true;
    case Qt::Key_PageUp: if (nav) m_nav.Previous(); return true;
    case Qt::Key_PageDown: if (nav) m_nav.Next(); return true;
    case Qt::Key_End: if (nav) m_nav.Last(); return true;
    case Qt::Key_Home: if (nav) m_nav.First(); return true;
    case Qt::Key_Left: OnScroll(Qt::Horizontal, LineUp); return true;
    case Qt::Key_Right: OnScroll(Qt::Horizontal, LineDown); return true;
    case Qt::Key_Up: OnScroll(Qt::Vertical, LineUp); return true;
    case Qt::Key_Down: OnScroll(Qt::Vertical, LineDown); return true;
    case Qt::Key_F2:
        // The cover needs navigation keys switched on, no active raster and a cover group in the
        // base document.
        if (nav && baseActive && m_docs.m_baseDoc.GroupLink(osd::ModeCover))
            m_nav.Cover();
        return true;
    // F3 and F4 do not depend on the navigation switch; they go by the drawing type and by no
    // raster being active.
    case Qt::Key_F3:
        if (baseActive && m_docs.m_baseDoc.m_strDrawingType == "GXK")
            m_nav.ProcessCards();
        return true;
    case Qt::Key_F4:
        if (baseActive && m_docs.m_baseDoc.m_strDrawingType == "GXK")
            m_nav.OperationCards();
        return true;
    default: return false;
    }
}

// ---- commands -------------------------------------------------------------------------------------------

void CPellionCtrl::OnCommand(int id)
{
    // The offset into the span is the group number, so 32793 opens group 2.
    if (id >= ID_GROUP_FIRST && id <= ID_GROUP_LAST) {
        m_nav.Group(id - ID_GROUP_FIRST);
        return;
    }
    // The save-all id lies outside the markup span but belongs to the same tool. ID_CANCEL_MENU
    // lies inside and is held back; with no case below, choosing it just closes the menu.
    if ((id >= ID_MARKUP_FIRST && id <= ID_MARKUP_LAST && id != ID_REPLY_STATE && id != ID_CANCEL_MENU &&
         id != ID_MARKUP_STATE) || id == ID_SAVE_ALL) {
        m_tool.OnCommand(id);
        return;
    }
    switch (id) {
    case ID_PROCESS_DOCUMENT: m_nav.ProcessDocument(); break;
    case ID_TECHNICAL: m_nav.TechnicalDocument(); break;
    case ID_ZOOM_OUT: OnZoomOut(); break;
    // The letters set here are the ones UpdateCommand compares with to mark the active state, so
    // both places must change together.
    case ID_ZOOM_STATE: SetClickState(QStringLiteral("a")); break;
    case ID_PICK_STATE: SetClickState(QStringLiteral("n")); break;
    case ID_WINDOW_ZOOM: SetClickState(QStringLiteral("w")); break;
    case ID_ZOOM_FULL: SetZoomFull(); break;
    case ID_PROCESS_CARDS:
    case ID_TB_PROCESS: m_nav.ProcessCards(); break;
    case ID_OPERATION_CARDS:
    case ID_TB_OPERATION: m_nav.OperationCards(); break;
    case ID_FIRST:
    case ID_TB_FIRST: m_nav.First(); break;
    case ID_PREVIOUS:
    case ID_TB_PREVIOUS: m_nav.Previous(); break;
    case ID_NEXT:
    case ID_TB_NEXT: m_nav.Next(); break;
    case ID_LAST:
    case ID_TB_LAST: m_nav.Last(); break;
    case ID_COVER:
    case ID_TB_COVER: m_nav.Cover(); break;
    case ID_RASTER_ONE_TO_ONE: OneToOneRaster(); break;
    case ID_HIDE_FRAME:
        // OnCommand does not ask UpdateCommand whether an id is enabled, so the document kind is
        // tested here again; for other kinds the flag stays as it is.
        if (m_docs.m_nDocKind == osd::KindDrawing) {
            m_docs.m_bShowFrame = !m_docs.m_bShowFrame;
            ModifiedAndRepaint();
        }
        break;
    case ID_IMAGE_PROPERTIES: ShowImageProperties(); break;
    // Goes through the key handler so that the menu and Ctrl+A share one path, trace line
    // included.
    case ID_ABOUT: OnKey(Qt::Key_A, Qt::ControlModifier); break;
    case ID_GOTO_PAGE: GoToPageDialog(); break;
    case ID_DEFAULT_FIRST_PAGE: DefaultFirstPageDialog(); break;
    case ID_DWG_CONVERT: m_docs.m_nDwgConvertFlag = m_docs.m_nDwgConvertFlag ? 0 : 1; break;
    case ID_BACKGROUND: ChooseBackgroundColour(); break;
    case ID_RECT_MODE_BUTTON:
    // The argument asks for the opposite of the present mode, so the button and the command both
    // act as toggles.
    case ID_RECT_MODE: SetRectMode(m_nRectMode != 1); break;
    case ID_ZOOM_IN:
        // While the state is 'b', none of the three click state commands shows as checked, since
        // they look for 'a', 'n' and 'w'.
        m_docs.m_cClickState = 'b';
        ZoomAboutCentre(2.0f);
        break;
    case ID_ONE_TO_ONE: OneToOne(); break;
    default: break;
    }
}

// Gives the enabled flag first and the checked flag second, computed afresh from the document and
// the navigation on each call. Menu building depends on it for every command it adds, so an id put
// on a menu needs an answer here as well as a case in OnCommand.
CmdState CPellionCtrl::UpdateCommand(int id)
{
    const COvBaseDoc& doc = m_docs.m_baseDoc;
    const QString& type = doc.m_strDrawingType;
    const int mode = doc.m_nPageMode;
    const int kind = m_docs.m_nDocKind;
    const char click = m_docs.m_cClickState;
    if (id >= ID_GROUP_FIRST && id <= ID_GROUP_LAST) {
        // The same offset as in OnCommand, compared with the page mode: in mode 2 the entry with
        // id 32793 is checked.
        const bool current = id - ID_GROUP_FIRST == mode;
        return {true, current};
    }
    switch (id) {
    case ID_HIDE_FRAME: return {kind == osd::KindDrawing, !m_docs.m_bShowFrame};
    case ID_DEFAULT_FIRST_PAGE: return {kind == osd::KindProcess || type == "GXK", false};
    case ID_GOTO_PAGE: {
        // The current group is asked for only in modes 0 to 2; in other modes, or with a single
        // page, there is nowhere to go and the command is greyed.
        const osd::PageGroup* g = mode >= 0 && mode <= 2 ? m_nav.CurrentGroup() : nullptr;
        return {g && g->PageCount() > 1, false};
    }
    // The toolbar button and ID_COVER are enabled by the same test but checked by different ones:
    // the button goes by drawing type, the menu command by document kind.
    case ID_TB_COVER: return {doc.GroupLink(osd::ModeCover) != nullptr, (type == "GXK" || type == "OVT") && mode == 0};
    case ID_PROCESS_CARDS:
    case ID_TB_PROCESS: return {doc.GroupLink(osd::ModeProcessCard) != nullptr, type == "GXK" && mode == 1};
    case ID_OPERATION_CARDS: return {doc.GroupLink(osd::ModeOperationCard) != nullptr, type == "GXK" && mode == 2};
    case ID_COVER: return {doc.GroupLink(osd::ModeCover) != nullptr, kind == osd::KindProcess && mode == 0};
    // Shares its group and page mode with ID_OPERATION_CARDS; the drawing type decides which of
    // the two is checked, so they are not both marked at once.
    case ID_TECHNICAL: return {doc.GroupLink(osd::ModeOperationCard) != nullptr, type == "OVT" && mode == 2};
    case ID_FIRST:
    case ID_PREVIOUS:
    case ID_TB_FIRST:
    case ID_TB_PREVIOUS: return {m_nav.CanStepBack(), false};
    case ID_NEXT:
    case ID_LAST:
    case ID_TB_NEXT:
    case ID_TB_LAST: return {m_nav.CanStepForward(), false};
    case ID_SAVE_ALL:
    case ID_NEW_MARKUP_BUTTON: return m_tool.UpdateCommand(id);
    case ID_PROCESS_DOCUMENT: return {kind == osd::KindProcess, m_docs.m_nDisplayMode == 0};
    // Rectangle mode 1 overrides the click state: while it is on, none of the three click state
    // commands is checked, whatever letter is set.
    case ID_ZOOM_STATE: return {true, click == 'a' && m_nRectMode != 1};
    case ID_PICK_STATE: return {true, click == 'n' && m_nRectMode != 1};
    case ID_WINDOW_ZOOM: return {true, click == 'w' && m_nRectMode != 1};
    // Checked in the opposite case to ID_RECT_MODE, though both toggle the same mode.
    case ID_RECT_MODE_BUTTON: return {true, m_nRectMode != 1};
    case ID_RECT_MODE: return {true, m_nRectMode == 1};
    case ID_DWG_CONVERT: return {true, m_docs.m_nDwgConvertFlag == 1};
    case ID_MARKUP_STATE: return {true, m_nRectMode == 1};
    default: break;
    }
    if (id >= ID_PICK_FIRST && id <= ID_PICK_LAST)
        return {m_nPickToggle == 0, false};
    // ID_MARKUP_STATE needs no exclusion here, unlike in OnCommand, because the switch above has
    // already answered for it.
    if (id >= ID_MARKUP_FIRST && id <= ID_MARKUP_LAST && id != ID_REPLY_STATE && id != ID_CANCEL_MENU)
        return m_tool.UpdateCommand(id);
    return {};
}

// ---- context menu ---------------------------------------------------------------------------------------

int CPellionCtrl::ChooseContextMenu()
{
    // Returns the id that BuildContextMenu takes, or 0 when the kind has no menu. A drawing opened
    // through LoadOSDFile gets 207; with an opinion selected and the rectangle mode other than 1
    // it gets 216 instead.
    const int kind = m_docs.m_nDocKind;
    // The range test relies on the order of the kind values, with KindProcess lowest and
    // KindProcessXml highest.
    if (kind < osd::KindProcess || kind > osd::KindProcessXml)
        return 0;
    const bool list = kind == osd::KindList || kind == osd::KindProcessXml;
    if (!m_docs.m_bOpenedByLoadOsd) {
        // The text is appended, so each request for a menu on such a document adds another line to
        // the last error. The menus chosen next are the ones without the markup block.
        m_docs.m_strLastError += QStringLiteral("没有从LoadOSDFile接口加载OSD文件。\r\n");
        return kind == osd::KindProcess ? 1017 : kind == osd::KindDrawing ? 1019 : list ? 1021 : 1015;
    }
    if (m_nRectMode == 1 || !m_tool.HasSelectedOpinion())
        return kind == osd::KindProcess ? 1005 : kind == osd::KindDrawing ? 207 : list ? 1004 : 1007;
    return 216;
}

QMenu* CPellionCtrl::BuildContextMenu(int menuId)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QString::number(menuId));
    std::vector<MenuItem> items = MenuContents(menuId);
    // The raster is asked for its page count only after RasterActive has said yes, so m_pRaster is
    // not followed otherwise.
    const bool onePageRaster = m_nav.RasterActive() && m_pRaster->PageCount() == 1;
    // Both raster menus begin with the page block, so dropping its five entries, separator
    // included, leaves a menu that starts with the zoom commands. Putting another block in front
    // of it in MenuContents would make this cut the wrong items.
    if ((menuId == 1015 || menuId == 1007) && onePageRaster)
        items.erase(items.begin(), items.begin() + qsizetype(PageItems.size()));
    // The state is read once, while the menu is built, so a menu kept for later would show old
    // marks and greying.
    const auto addCommand = [this](QMenu* m, int id, const QString& text) {
        QAction* a = m->addAction(text);
        a->setObjectName(QString::number(id));
        const CmdState s = UpdateCommand(id);
        // Only a command that is checked now becomes checkable, as a mark shows on checkable
        // actions alone; the others stay plain entries.
        a->setCheckable(s.checked);
        a->setChecked(s.checked);
        a->setEnabled(s.enabled);
        connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
        return a;
    };
    // A named std::function, because a lambda held in auto could not call itself for submenus.
    const std::function<void(QMenu*, const std::vector<MenuItem>&)> fill = [&](QMenu* m, const auto& list) {
        for (const MenuItem& item : list) {
            // A null text, not an empty one, makes a separator; the group placeholder has an id
            // and an empty text, so it is added as a command.
            if (!item.id && !item.text)
                m->addSeparator();
            else if (!item.id)
                fill(m->addMenu(QString::fromUtf8(item.text)), item.items);
            else
                addCommand(m, item.id, QString::fromUtf8(item.text));
        }
    };
    fill(menu, items);
    // The group submenu lists the document's content entries (at most 34).
    if (QAction* first = menu->findChild<QAction*>(QString::number(ID_GROUP_FIRST))) {
        // The menu that added the action is its parent, which gives the submenu without storing a
        // pointer to it.
        QMenu* groups = qobject_cast<QMenu*>(first->parent());
        const auto& contents = m_docs.m_baseDoc.m_contents;
        // The limit keeps the ids inside the group span: a 35th entry would get 32825, which is
        // ID_DWG_CONVERT. Entry 0 reuses the placeholder, already wired to the first id, and the
        // rest are added after it.
        for (int j = 0; j < int(contents.size()) && j <= ID_GROUP_LAST - ID_GROUP_FIRST; ++j) {
            if (j == 0)
                first->setText(contents.front().m_strName);
            else
                addCommand(groups, ID_GROUP_FIRST + j, contents[size_t(j)].m_strName);
        }
    }
    // The quick-reply submenu is greyed when the opinion's markup file takes no replies.
    if (menuId == 216 && !m_tool.SelectedOpinionAllowsReply())
        menu->actions().at(6)->setEnabled(false);
    // The control is the menu's parent, so a menu the caller does not delete lives until the
    // control goes.
    return menu;
}

}  // namespace pellion
