// The customize command (160): user toolbars made in its dialog, their buttons and the places of bars and
// panes kept over a restart, and a stored arrangement the frame cannot read ignored.
#include "vantrel/app/tests/AppFixture.h"

#include "platform/framework/AppProfile.h"
#include "platform/system/Registry.h"
#include "vantrel/app/ToolbarCustomizeDlg.h"
#include "vantrel/app/ToolbarCustomizer.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace apptest;

namespace {

// Works the customize dialog as a user would and reads the result back from the frame: bars by
// their titles, buttons by the object names of their actions, which are command ids. The
// arrangement passes from one frame to the next through the registry value Layout under this key.
// It outlives the frame that stored it, so tests that change it finish with ForgetStoredState.
// Customize runs the dialog and SelectCommand picks an entry in it; the last test checks only the
// images of the built-in bars.
const QString kStateKey = AppProfileKey() + QStringLiteral("\\Toolbars");

// Later frames of the test program start with the built-in arrangement.
void ForgetStoredState() { sys::Registry::deleteValue(sys::RegRoot::CurrentUser, kStateKey, QStringLiteral("Layout")); }

// Keeps the frame's own order, which the tests compare too: built-in bars first, then the user's.
QStringList Titles(const CMainFrame& frame)
{
    QStringList titles;
    for (const QToolBar* bar : frame.Toolbars().Toolbars())
        titles << bar->windowTitle();
    return titles;
}

// Empty when no bar has the title. An action without an object name, as a separator may be, adds
// an empty string.
QStringList ButtonIds(const CMainFrame& frame, const QString& title)
{
    QStringList ids;
    for (const QToolBar* bar : frame.Toolbars().Toolbars())
        if (bar->windowTitle() == title)
            for (const QAction* button : bar->actions())
                ids << button->objectName();
    return ids;
}

// Runs the customize dialog from the command; `drive` works the shown dialog, which then closes.
void Customize(CMainFrame& frame, const std::function<void(CToolbarCustomizeDlg&)>& drive)
{
    // Queued before the trigger, because the command returns only when its modal dialog has
    // closed; the timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        // If another dialog or none is up, drive does not run and the callers' result lists stay
        // empty, which their checks catch.
        if (auto* dialog = dynamic_cast<CToolbarCustomizeDlg*>(QApplication::activeModalWidget())) {
            drive(*dialog);
            dialog->accept();
        }
    });
    frame.findChild<QAction*>(QStringLiteral("160"))->trigger();
}

void SelectCommand(const CToolbarCustomizeDlg::Controls& ui, const QString& menu, const QString& command)
{
    // The menu comes first, since the command list is filled from it. Texts must match in full,
    // with the key letter in brackets; without a match the current item becomes null.
    ui.menus->setCurrentItem(ui.menus->findItems(menu, Qt::MatchExactly).value(0));
    ui.commands->setCurrentItem(ui.commands->findItems(command, Qt::MatchExactly).value(0));
}

TEST(Toolbars, AUserToolbarWithTwoCommandsSurvivesARestartADeletedOneDoesNot)
{
    const QStringList builtIn = {QStringLiteral("标准"), QStringLiteral("图纸浏览"), QStringLiteral("BOM")};
    QStringList shown;
    // Starts as true so that the check below fails if the dialog never ran.
    bool recentListed = true;
    {
        FrameRig rig;
        ASSERT_TRUE(rig.started);
        CMainFrame& frame = rig.Frame();
        EXPECT_EQ(frame.findChild<QToolBar*>(QStringLiteral("59392"))->actions().last()->objectName(), QStringLiteral("160"));
        Customize(frame, [&](CToolbarCustomizeDlg& dialog) {
            const auto& ui = dialog.Ui();
            // Must raise one warning and make no bar, otherwise the row number used further down
            // would be off.
            ui.create->click();  // no name
            for (const char* name : {"Gone", "Mine"}) {
                ui.name->setText(QString::fromUtf8(name));
                ui.create->click();
            }
            // Chooses the bar that the add button works on; the bar selected in the toolbar list
            // is a separate choice.
            ui.target->setCurrentText(QStringLiteral("Mine"));
            SelectCommand(ui, QStringLiteral("文件(F)"), QStringLiteral("新建(N)"));
            // Looked up while the file menu's commands are still listed.
            recentListed = !ui.commands->findItems(QStringLiteral("最近的文件"), Qt::MatchExactly).isEmpty();
            ui.addButton->click();
            SelectCommand(ui, QStringLiteral("文件(F)"), QStringLiteral("保存(S)"));
            ui.addButton->click();
            for (int i = 0; i < ui.buttons->count(); ++i)
                shown << ui.buttons->item(i)->text();
            // Rows 0 to 2 are the built-in bars, so "Gone", made first, is row 3 and "Mine" row 4.
            ui.toolbars->setCurrentRow(3);  // "Gone"
            ui.remove->click();
        });
        // Only the empty name asked; the deletion went through without a question.
        ASSERT_EQ(rig.prompts.asked.size(), 1u);
        EXPECT_EQ(rig.prompts.asked[0].text, QStringLiteral("工具栏名称不能为空。"));
        EXPECT_EQ(shown, QStringList({QStringLiteral("新建(N)"), QStringLiteral("保存(S)")}));
        EXPECT_FALSE(recentListed) << "the recent tasks are remade with their menu";
        EXPECT_EQ(Titles(frame), builtIn + QStringList{QStringLiteral("Mine")});
        // Moves a pane away from its built-in state, so the restart has something to bring back.
        frame.OutputPane()->hide();
        ASSERT_TRUE(frame.close());
    }
    FrameRig restarted;
    ASSERT_TRUE(restarted.started);
    CMainFrame& frame = restarted.Frame();
    EXPECT_EQ(Titles(frame), builtIn + QStringList{QStringLiteral("Mine")});
    // New, save and then the customize button 160, which the bar carries itself and the dialog's
    // button list did not show.
    EXPECT_EQ(ButtonIds(frame, QStringLiteral("Mine")),
              QStringList({QStringLiteral("57600"), QStringLiteral("57603"), QStringLiteral("160")}));
    // The user's bar is the last in the list, as the titles above confirm.
    EXPECT_TRUE(frame.Toolbars().Toolbars().back()->isVisible());
    EXPECT_TRUE(frame.OutputPane()->isHidden()) << "the panes' places come back too";
    // Qt leaves the popup menu to the caller, hence the owning pointer.
    std::unique_ptr<QMenu> menu(frame.createPopupMenu());
    EXPECT_TRUE(menu->actions().contains(frame.findChild<QAction*>(QStringLiteral("160"))));
    ForgetStoredState();
}

TEST(Toolbars, TheBrowseBarsCommandsAreListedAndKeptByItsReset)
{
    FrameRig rig;
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    auto* browseBar = frame.findChild<QToolBar*>(QStringLiteral("59394"));
    // Taken before the dialog runs, to compare with the bar after its reset.
    const QStringList browseButtons = ButtonIds(frame, QStringLiteral("图纸浏览"));
    QStringList listed, standardShown;
    Customize(frame, [&](CToolbarCustomizeDlg& dialog) {
        const auto& ui = dialog.Ui();
        ui.name->setText(QStringLiteral("Mine"));
        ui.create->click();
        ui.target->setCurrentText(QStringLiteral("Mine"));
        SelectCommand(ui, QStringLiteral("图纸浏览"), QStringLiteral("范围缩放"));
        // Read while the browse bar is still the chosen entry of the menu list.
        for (int i = 0; i < ui.commands->count(); ++i)
            listed << ui.commands->item(i)->text();
        ui.addButton->click();
        // Row 1 is the browse bar, the second built-in one. Its reset comes after a command of it
        // was put on "Mine", so both bars must keep theirs.
        ui.toolbars->setCurrentRow(1);
        ui.reset->click();
        ui.target->setCurrentText(QStringLiteral("标准"));
        for (int i = 0; i < ui.buttons->count(); ++i)
            standardShown << ui.buttons->item(i)->text();
    });
    // These two buttons open menus, and the dialog must list them like plain commands.
    for (const QString& menuButton : {QStringLiteral("排版方式"), QStringLiteral("对齐方式")})
        EXPECT_TRUE(standardShown.contains(menuButton)) << menuButton.toStdString();
    EXPECT_EQ(listed, QStringList({QStringLiteral("取消预览"), QStringLiteral("实时平移"), QStringLiteral("窗口缩放"),
                                   QStringLiteral("范围缩放"), QStringLiteral("退出")}));
    // The zoom command arrives under its id 198, followed by the bar's own 160.
    EXPECT_EQ(ButtonIds(frame, QStringLiteral("Mine")), QStringList({QStringLiteral("198"), QStringLiteral("160")}));
    EXPECT_EQ(browseBar->actions().at(2)->objectName(), QStringLiteral("199")) << "the view commands are the bar's own";
    EXPECT_EQ(ButtonIds(frame, QStringLiteral("图纸浏览")), browseButtons) << "reset";
    ForgetStoredState();
}

TEST(Toolbars, AnUnreadableStoredStateStartsWithTheBuiltInToolbars)
{
    // The pattern to compare with, taken from a frame started without a stored arrangement; that
    // frame is gone before the loop begins.
    const QStringList standardButtons = [] {
        FrameRig rig;
        return ButtonIds(rig.Frame(), QStringLiteral("标准"));
    }();
    // The first text is no JSON at all; the others parse, but hold a bar with the id 1 and a bar
    // with an empty name.
    for (const char* stored : {"{not json", R"({"user":[{"id":1,"name":"x"}]})", R"({"user":[{"id":59432,"name":""}]})"}) {
        // Has to be written before the rig is made, because the frame reads it while starting.
        sys::Registry::writeString(sys::RegRoot::CurrentUser, kStateKey, QStringLiteral("Layout"), QString::fromUtf8(stored));
        FrameRig rig;
        ASSERT_TRUE(rig.started);
        EXPECT_EQ(Titles(rig.Frame()), QStringList({QStringLiteral("标准"), QStringLiteral("图纸浏览"), QStringLiteral("BOM")}))
            << stored;
        // The buttons are compared as well, so a rejected state may not leave half of itself
        // behind.
        EXPECT_EQ(ButtonIds(rig.Frame(), QStringLiteral("标准")), standardButtons) << stored;
    }
    ForgetStoredState();
}

}  // namespace

// Every button of the three built-in bars shows an image drawn at the bar's size; a combo box shows its text.
TEST(Toolbars, EveryButtonOfTheBuiltInBarsHasAnImage)
{
    FrameRig rig;
    ASSERT_TRUE(rig.started);
    for (const char* id : {"59392", "59394", "59395"}) {
        const auto* bar = rig.Frame().findChild<QToolBar*>(QString::fromLatin1(id));
        ASSERT_NE(bar, nullptr) << id;
        for (QAction* action : bar->actions()) {
            // A combo box on the bar is not a tool button, so the cast gives null and the loop
            // passes over it, as it does over separators.
            auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
            if (action->isSeparator() || !button)
                continue;
            // Asked for at the bar's icon size; an icon without any image gives a null pixmap.
            EXPECT_FALSE(button->icon().pixmap(bar->iconSize()).isNull())
                << id << " " << button->text().toStdString();
        }
    }
}
