#pragma once
// A sandbox folder of the test's own, a fixed time and scripted prompts for the print-log tests; the rows
// are read back with an outside SQLite reader.
#include "platform/system/Prompt.h"
#include "platform/testkit/TestEnv.h"

#include <QDateTime>
#include <QDir>
#include <gtest/gtest.h>

class PrintLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testkit::haveSqliteReader())
            GTEST_SKIP() << "outside tool missing: sqlite3 or python3";
        root = testkit::sandboxDir() + QStringLiteral("/printlog-") +
               QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        QDir(root).removeRecursively();
    }

    const QDateTime when{QDate(2014, 3, 7), QTime(9, 5, 59)};
    QString root;
    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scope{prompts};
};
