// The Qt prompt service answers every button set of the prompt interface as its buttons say.
#include "platform/prompts/QtPromptService.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Shows the box of `style` and lets `act` answer it as a user would.
int Answer(unsigned style, const std::function<void(QMessageBox&)>& act)
{
    QTimer::singleShot(0, [act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        act(*box);
        if (box->isVisible())  // never leave the test blocked
            box->done(0);
    });
    return CQtPromptService(QStringLiteral("产品")).messageBox(QStringLiteral("D:/x/a.dxf 已存在"), QStringLiteral("选择"), style);
}

std::function<void(QMessageBox&)> Click(const QString& label)
{
    return [label](QMessageBox& box) {
        QStringList labels;
        for (QAbstractButton* button : box.buttons())
            labels.append(button->text());
        EXPECT_EQ(labels.size(), 4);
        for (QAbstractButton* button : box.buttons())
            if (button->text() == label)
                return button->click();
        ADD_FAILURE() << "no button " << label.toStdString();
    };
}

void PressEscape(QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }

TEST(QtPromptService, OverwriteQuestionHasItsFourButtonsAndEscKeeps)
{
    const struct {
        const char* label;
        int answer;
    } cases[] = {{"是", sys::IDOVERWRITE}, {"否", sys::IDKEEP}, {"全是", sys::IDOVERWRITEALL}, {"全否", sys::IDKEEPALL}};
    const unsigned style = sys::MB_OVERWRITE_CHOICES | sys::MB_ICONQUESTION;
    for (const auto& c : cases)
        EXPECT_EQ(Answer(style, Click(QString::fromUtf8(c.label))), c.answer) << c.label;
    EXPECT_EQ(Answer(style, PressEscape), sys::IDKEEP);
}

TEST(QtPromptService, WindowsSetsAnswerTheirButtonsAndEscape)
{
    EXPECT_EQ(Answer(sys::MB_YESNO, PressEscape), sys::IDNO);
    EXPECT_EQ(Answer(sys::MB_YESNOCANCEL, PressEscape), sys::IDCANCEL);
    EXPECT_EQ(Answer(sys::MB_OKCANCEL, [](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); }), sys::IDOK);
    EXPECT_EQ(Answer(sys::MB_OK, PressEscape), sys::IDOK);
}

// The Windows sets' buttons read 确定, 取消, 是 and 否, in the order of the set.
TEST(QtPromptService, WindowsSetsLabelTheirButtonsInChinese)
{
    const struct {
        unsigned style;
        QStringList labels;
    } cases[] = {{sys::MB_OK, {"确定"}},
                 {sys::MB_OKCANCEL, {"确定", "取消"}},
                 {sys::MB_YESNO, {"是", "否"}},
                 {sys::MB_YESNOCANCEL, {"是", "否", "取消"}}};
    for (const auto& c : cases) {
        QStringList shown;
        Answer(c.style, [&shown](QMessageBox& box) {
            for (QAbstractButton* button : box.buttons())
                shown.append(button->text());
        });
        shown.sort();
        QStringList expected = c.labels;
        expected.sort();
        EXPECT_EQ(shown, expected) << c.style;
    }
}

// The colour chooser opens on the colour given and answers the chosen one, 0x00BBGGRR; Cancel answers none.
TEST(QtPromptService, ColourChooserAnswersTheChosenColour)
{
    const auto choose = [](bool accept) {
        QTimer::singleShot(0, [accept] {
            auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->currentColor(), QColor(0x10, 0x20, 0x30));
            dialog->setCurrentColor(QColor(0xAA, 0xBB, 0xCC));
            accept ? dialog->accept() : dialog->reject();
        });
        return CQtPromptService(QStringLiteral("产品")).chooseColour(0x302010, QString());
    };
    EXPECT_EQ(choose(true), std::optional<quint32>(0xCCBBAA));
    EXPECT_EQ(choose(false), std::nullopt);
}

// A name typed without an extension takes the filter's: a task saved as "bomtask" is "bomtask.vnt".
TEST(QtPromptService, SavedNamesTakeTheFiltersExtension)
{
    const QString folder = QDir::tempPath();
    const struct {
        const char* typed;
        const char* filter;
        const char* saved;
    } cases[] = {
        {"bomtask", "HarluneVantrel文件(*.vnt)|*.vnt||", "bomtask.vnt"},
        {"kept.vnt", "HarluneVantrel文件(*.vnt)|*.vnt||", "kept.vnt"},
        {"any", "所有文件 (*.*)|*.*||", "any"},
    };
    for (const auto& c : cases) {
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(QString::fromUtf8(c.typed));
            QTest::keyClick(name, Qt::Key_Return);
            if (dialog->isVisible())  // never leave the test blocked
                dialog->reject();
        });
        const std::optional<QString> path =
            CQtPromptService(QStringLiteral("产品")).saveFileName(QString(), folder, QString::fromUtf8(c.filter));
        ASSERT_TRUE(path) << c.typed;
        EXPECT_EQ(*path, QDir(folder).filePath(QString::fromUtf8(c.saved))) << c.typed;
    }
}

// The file type box shows each filter's name as written, its patterns not a second time; the open and the save
// dialogs alike.
TEST(QtPromptService, FileTypesShowTheirNamesAsWritten)
{
    const struct {
        const char* filter;
        QStringList shown;
    } cases[] = {
        {"HarluneVantrel文件(*.vnt)|*.vnt||", {"HarluneVantrel文件(*.vnt)"}},
        {"项目打包文件 (*.zip)|*.zip||", {"项目打包文件 (*.zip)"}},
        {"图纸|*.dxf;*.dwg|所有文件 (*.*)|*.*||", {"图纸", "所有文件 (*.*)"}},
    };
    CQtPromptService prompts(QStringLiteral("产品"));
    const std::function<void(const QString&)> pickers[] = {
        [&](const QString& filter) { prompts.openFileName(QString(), QDir::tempPath(), filter); },
        [&](const QString& filter) { prompts.saveFileName(QString(), QDir::tempPath(), filter); },
    };
    for (const auto& pick : pickers)
        for (const auto& c : cases) {
            QStringList shown;
            QTimer::singleShot(0, [&] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(dialog, nullptr);
                if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
                    for (int i = 0; i < types->count(); ++i)
                        shown << types->itemText(i);
                dialog->reject();
            });
            pick(QString::fromUtf8(c.filter));
            EXPECT_EQ(shown, c.shown) << c.filter;
        }
}

// A message box is centred on the program's window (its parent) also when no window is active, as under X
// without a window manager.
TEST(QtPromptService, MessageBoxesBelongToTheShownWindowWhenNoneIsActive)
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    QWidget* parent = nullptr;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        parent = box->parentWidget();
        box->done(0);
    });
    CQtPromptService(QStringLiteral("产品")).messageBox(QStringLiteral("拒绝"), QString(), sys::MB_OK);
    EXPECT_EQ(parent, &window);
}

}  // namespace
