// The exclusive-command gate on an injected clock: polls every 128 ms, code 39 when the engines stay busy.
#include "platform/system/Clock.h"
#include "platform/system/Prompt.h"
#include "vantrel/core/engine/CommandGate.h"
#include "vantrel/core/engine/tests/EngineFixtures.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace {

// The gate sees two sources of work: the engine inside the EngineRig and this browser control.
// Tests flip idle to make the browser half busy without a real renderer, and stops counts the
// render stops the gate asks for over its whole lifetime.
class FakeBrowser : public CBrowserEngineControl {
public:
    bool IsIdle() const override { return idle; }
    void StopRender() override { ++stops; }
    bool idle = true;
    int stops = 0;
};

class GateTest : public ::testing::Test {
protected:
    // The clock and the prompt service are installed globally, so TearDown clears both pointers
    // before the fixture members they point to are destroyed.
    void SetUp() override
    {
        sys::setClock(&clock);
        sys::setPrompts(&prompts);
    }
    void TearDown() override
    {
        sys::setClock(nullptr);
        sys::setPrompts(nullptr);
    }

    sys::ScriptedClock clock;
    sys::ScriptedPromptService prompts;
    FakeBrowser browser;
};

TEST_F(GateTest, BusyExtractionWaits500MsThenReportsCode39)
{
    sys::Event entered, release(true);
    const CDiggerEngineOptions options = BlockingEngineOptions(entered, release);
    EngineRig rig(options);
    CExclusiveCommandGate gate(rig.engine, browser);
    const QString path = rig.dir.filePath(QStringLiteral("a.dxf"));
    WriteDxf(path);
    rig.PostBatch({path});
    // Extraction must already be blocked inside the worker here; otherwise the gate could find the
    // engine still idle and let the command through.
    ASSERT_TRUE(entered.wait(20000));

    EXPECT_FALSE(gate.TryToDoCommandExclusively(CExclusiveCommandGate::kCommandWaitMs, true));
    // The last sleep is cut to what is left of the 500 ms: 3 * 128 = 384, then 116.
    EXPECT_EQ(clock.sleeps, (std::vector<int>{128, 128, 128, 116}));
    EXPECT_EQ(rig.window.TextsWithCode(39), QStringList{QStringLiteral("加载图纸的过程中，该功能不可用！")});
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, QStringLiteral("加载图纸的过程中，该功能不可用！"));
    EXPECT_EQ(gate.OnActiveTab(), 1);
    EXPECT_EQ(rig.window.TextsWithCode(38), QStringList{QStringLiteral("后台正忙，不能切换视图")});

    release.set();
    ASSERT_TRUE(rig.PumpUntilMessage(WM_DIGGER_TASKS_DONE));
    ASSERT_TRUE(rig.WaitUntilIdle());
    // Drops the four sleeps of the refused call, so the empty check below covers just the idle
    // one.
    clock.sleeps.clear();
    EXPECT_TRUE(gate.TryToDoCommandExclusively(CExclusiveCommandGate::kCommandWaitMs, true));
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_EQ(gate.OnActiveTab(), 0);
    // The count runs over all four gate calls above, busy and idle together.
    EXPECT_EQ(browser.stops, 2);
}

TEST_F(GateTest, BusyBrowserOrZeroWait)
{
    EngineRig rig;
    CExclusiveCommandGate gate(rig.engine, browser);
    browser.idle = false;
    // A wait of zero still tests the state once but returns without sleeping.
    EXPECT_FALSE(gate.TryEnterIdle(0));
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_FALSE(gate.TryToDoCommandExclusively(300, false));
    // 128 + 128 leaves 44 of the 300 ms. With false as second argument the refusal asks no prompt,
    // unlike the true used in the other test.
    EXPECT_EQ(clock.sleeps, (std::vector<int>{128, 128, 44}));
    EXPECT_TRUE(prompts.asked.empty());
    browser.idle = true;
    EXPECT_TRUE(gate.TryEnterIdle(0));
    gate.StopBackThreadEngin(true);
    EXPECT_EQ(browser.stops, 1);
}

}  // namespace
