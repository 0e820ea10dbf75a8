/*
 * Runs the save question through the four pairs of ticked box and answer, and checks that the
 * box's state reaches the caller's int by reference even when Escape rejects the dialog.
 */
#include "vantrel/settings/ModifyTips.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

TEST(ModifyTips, AsksForTheConfigurationAndKeepsTheBoxEitherWay)
{
    struct Case {
        bool tick, ok;
        int flag;
    } cases[] = {{true, false, 1}, {false, true, 0}, {true, true, 1}, {false, false, 0}};
    for (const Case& c : cases) {
        // Starts at 7, neither 0 nor 1, so a dialog that leaves it unwritten fails in every case.
        int flag = 7;
        CModifyTips tips(QStringLiteral("Y"), flag, nullptr);
        EXPECT_EQ(tips.findChild<QLabel*>("1037")->text(), "是否将更改保存到 Y?");
        tips.findChild<QCheckBox*>("1038")->setChecked(c.tick);
        if (c.ok)
            tips.accept();
        else
            QTest::keyClick(&tips, Qt::Key_Escape);
        EXPECT_EQ(tips.result(), c.ok ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(flag, c.flag) << c.tick << c.ok;
    }
}
