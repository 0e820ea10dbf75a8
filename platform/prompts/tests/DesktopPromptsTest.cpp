// A host that installed no prompt service: its libraries' prompts go to the desktop's boxes where a person
// can answer them, and stay logged where nobody can (these tests run offscreen).
#include "platform/prompts/QtPromptService.h"

#include <gtest/gtest.h>

namespace {

sys::ScriptedPromptService g_desktop;

TEST(DesktopPrompts, OffscreenPromptsStayLoggedAndAnswerTheDefault)
{
    EXPECT_EQ(dynamic_cast<CQtPromptService*>(&sys::prompts()), nullptr);
    EXPECT_EQ(sys::prompts().messageBox(QStringLiteral("x"), QString(), sys::MB_YESNO), sys::IDYES);
}

TEST(DesktopPrompts, TheProviderAnswersOnlyWhenNoServiceIsInstalled)
{
    sys::setDesktopPrompts([]() -> sys::PromptService* { return &g_desktop; });
    EXPECT_EQ(&sys::prompts(), &g_desktop);
    {
        sys::ScriptedPromptService installed;
        const sys::ScopedPrompts scope(installed);
        EXPECT_EQ(&sys::prompts(), &installed);
    }
    sys::setDesktopPrompts([]() -> sys::PromptService* { return nullptr; });
    EXPECT_NE(&sys::prompts(), &g_desktop);
    sys::setDesktopPrompts(nullptr);
}

}  // namespace
