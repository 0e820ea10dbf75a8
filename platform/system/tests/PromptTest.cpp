/*
 * Checks the scripted prompt service and the defaults taken when no answer is at hand. While the
 * scope lives, calls through prompts() reach the script, which hands out its message and path
 * answers in order and records each request. The second test runs without a script and expects the
 * defaults alone.
 */
#include "platform/system/Prompt.h"

#include <gtest/gtest.h>

TEST(Prompt, ScriptedAnswersAreRecordedAndDefaultsFollowTheButtonSet)
{
    sys::ScriptedPromptService script;
    sys::ScopedPrompts scope(script);
    script.messageAnswers = {sys::IDNO};
    script.pathAnswers = {QString("/tmp/a.vnt"), std::nullopt};
    EXPECT_FALSE(sys::prompts().question("Save?", "Vantrel"));
    // question() used up the one message answer, so this box and the next fall back to their
    // button sets: Yes for YESNOCANCEL, OK for OKCANCEL.
    EXPECT_EQ(sys::prompts().messageBox("x", "c", sys::MB_YESNOCANCEL), sys::IDYES);
    EXPECT_EQ(sys::prompts().messageBox("x", "c", sys::MB_OKCANCEL | sys::MB_ICONWARNING), sys::IDOK);
    EXPECT_EQ(sys::prompts().saveFileName("Save", "", "*.vnt"), QString("/tmp/a.vnt"));
    EXPECT_EQ(sys::prompts().folder("Pick", "/"), std::nullopt);
    ASSERT_EQ(script.asked.size(), 5u);
    EXPECT_EQ(script.asked[0].style, unsigned(sys::MB_YESNO | sys::MB_ICONQUESTION));
    EXPECT_EQ(script.asked[3].kind, "save");
}

TEST(Prompt, UnansweredPromptsWithoutAServiceTakeTheirDefault)
{
    EXPECT_EQ(sys::prompts().messageBox("t", "c", sys::MB_YESNO), sys::IDYES);
    EXPECT_EQ(sys::prompts().openFileName("c", "/", "*"), std::nullopt);
}
