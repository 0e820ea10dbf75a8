/*
 * Puts the zoom box, the sorting, arrangement and alignment menus and the brief-information
 * command to work on whichever view is active. No view is stored: each handler asks m_active when
 * it runs and changes nothing if there is none. In a menu the position of an item is the setting's
 * value, both when it is applied and when the current one is checked. Menus refresh themselves
 * just before they show, while the zoom box and the brief-information check keep what SyncZoom
 * last gave them.
 */
#include "vantrel/layout/view/LayoutToolbarControls.h"

#include "platform/framework/Configs.h"
#include "vantrel/core/VantrelDoc.h"
#include "vantrel/layout/LayoutConfigs.h"
#include "vantrel/layout/LayoutScreen.h"
#include "vantrel/layout/view/QuenmarView.h"

#include <QActionGroup>
#include <QComboBox>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

// The member pointer lets one function serve all three menus. The configuration is opened afresh
// at each call, so a change made elsewhere is seen the next time a menu opens.
int PrintSetting(const CQuenmarView& view, int CPrintSettingConfig::*member)
{
    return layout::openConfig<CPrintSettingConfig>(view.Document().Project().PrintSettingConfig(), 0).get()->*member;
}

QToolButton* MenuButton(QToolBar* bar, int id, const char* text, QMenu* menu)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::number(id));
    button->setText(QString::fromUtf8(text));
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);  // drops the menu down, sends no command of its own
    bar->addWidget(button)->setText(button->text());  // the bar's lists (customize dialog) name the button
    return button;
}

}  // namespace

CLayoutToolbarControls::CLayoutToolbarControls(QToolBar* standard, ActiveView active, QWidget* parent)
    : QObject(parent), m_active(std::move(active))
{
    m_zoom = new QComboBox(standard);
    m_zoom->setObjectName(QStringLiteral("353"));
    m_zoom->addItems({QStringLiteral("10%"), QStringLiteral("20%"), QStringLiteral("30%"), QStringLiteral("50%"),
                      QStringLiteral("100%")});
    m_zoom->setMinimumContentsLength(5);
    standard->addWidget(m_zoom)->setText(QStringLiteral("显示比例"));  // its name where bars are customised
    // This signal comes only from a choice by the user. SyncZoom's setCurrentIndex does not raise
    // it, so showing a view's zoom never sends that zoom back to the view.
    connect(m_zoom, &QComboBox::activated, this, [this](int index) {
        if (CQuenmarView* view = m_active())
            view->OnSelectShowScale(m_zoom->itemText(index));
    });

    QMenu* sorting = ChoiceMenu(parent, 355, [](const CQuenmarView& v) { return PrintSetting(v, &CPrintSettingConfig::m_nSortOrder); },
                                [](CQuenmarView& v, int order) {
                                    // The table is indexed by item position and must keep the
                                    // order of the item list below: the third item, descending,
                                    // has value 2 and calls OnArrangeDescending.
                                    void (CVantrelDoc::*commands[])() = {&CVantrelDoc::OnArrangeNoSort, &CVantrelDoc::OnArrangeAscending,
                                                                         &CVantrelDoc::OnArrangeDescending};
                                    (v.Document().*commands[order])();
                                },
                                {{32937, "不排序"}, {32940, "按文件名升序"}, {32941, "按文件名降序"}});
    // An action rather than a button widget, because one action can sit on several toolbars while
    // a widget has one place.
    m_sort = new QAction(QStringLiteral("排序"), parent);
    m_sort->setObjectName(QStringLiteral("33066"));
    m_sort->setMenu(sorting);
    standard->addAction(m_sort);
    MenuButton(standard, 33079, "排版方式",
               ChoiceMenu(parent, 356, [](const CQuenmarView& v) { return PrintSetting(v, &CPrintSettingConfig::m_nArrangeMode); },
                          [](CQuenmarView& v, int mode) { v.OnArrangeMode(mode); },
                          {{32946, "最省纸张排版"}, {32947, "方便裁纸排版"}, {32948, "顺序排版"}}));
    // The ids are not in sequence, so the order of this list alone decides the value: the centre
    // item stands last and sets alignment 4. Inserting an item in the middle would shift the
    // meaning of those after it.
    MenuButton(standard, 350, "对齐方式",
               ChoiceMenu(parent, 354, [](const CQuenmarView& v) { return PrintSetting(v, &CPrintSettingConfig::m_nAlignment); },
                          [](CQuenmarView& v, int alignment) { v.OnAlignment(alignment); },
                          {{356, "左上对齐"}, {358, "右上对齐"}, {32959, "左下对齐"}, {359, "右下对齐"}, {355, "正中对齐"}}));

    m_briefInfo = new QAction(QStringLiteral("显示图纸的简洁信息"), parent);
    m_briefInfo->setObjectName(QStringLiteral("33052"));
    m_briefInfo->setCheckable(true);
    connect(m_briefInfo, &QAction::triggered, this, [this] {
        if (CQuenmarView* view = m_active())
            view->OnBriefInfo();
        // The click has already flipped the check mark, so it is set again from the view's real
        // state, and cleared when no view is active. Setting it raises no triggered signal, so
        // this does not run again.
        SyncZoom(m_active());
    });
}

// One checkable item per value (its position in `items`), checked from the active view before it shows.
QMenu* CLayoutToolbarControls::ChoiceMenu(QWidget* parent, int id, const std::function<int(const CQuenmarView&)>& current,
                                          const std::function<void(CQuenmarView&, int)>& apply,
                                          const std::vector<std::pair<int, const char*>>& items)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QString::number(id));
    // The group is exclusive by default, so checking one item takes the mark off the others.
    auto* group = new QActionGroup(menu);
    for (int value = 0; value < int(items.size()); ++value) {
        QAction* item = group->addAction(QString::fromUtf8(items[size_t(value)].second));
        item->setObjectName(QString::number(items[size_t(value)].first));
        item->setCheckable(true);
        menu->addAction(item);
        // The callback is captured by copy, since the reference passed in may be gone when the
        // item is chosen.
        connect(item, &QAction::triggered, this, [this, apply, value] {
            if (CQuenmarView* view = m_active())
                apply(*view, value);
        });
    }
    connect(menu, &QMenu::aboutToShow, this, [this, group, current] {
        const CQuenmarView* view = m_active();
        // Without a view the value is -1, which matches no position, so every item ends up
        // unchecked as well as disabled.
        const int value = view ? current(*view) : -1;
        for (int i = 0; i < group->actions().size(); ++i) {
            group->actions()[i]->setEnabled(view != nullptr);
            group->actions()[i]->setChecked(i == value);
        }
    });
    return menu;
}

void CLayoutToolbarControls::SyncZoom(const CQuenmarView* view)
{
    // A zoom outside the list gives -1 from findText and leaves the box without a selection. With
    // no view the box falls back to its first entry, 10%.
    m_zoom->setCurrentIndex(view ? m_zoom->findText(layout::ZoomText(view->Zoom())) : 0);
    m_briefInfo->setChecked(view && view->IsBriefInformation());
}
