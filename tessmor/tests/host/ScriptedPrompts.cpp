// The C host's access to a scripted prompt service: Tessmor's message boxes are recorded, not shown.
#include "platform/system/Prompt.h"

#include <string>

namespace {
sys::ScriptedPromptService g_script;
std::string g_text;
}  // namespace

// platform_system is shared: the library sees the one service of the process.
extern "C" void host_script_prompts(void) { sys::setPrompts(&g_script); }
extern "C" void host_forget_prompts(void) { g_script.asked.clear(); }
extern "C" int host_prompt_count(void) { return int(g_script.asked.size()); }

// The text of prompt i, UTF-8; valid until the next call.
extern "C" const char* host_prompt_text(int i)
{
    g_text = i >= 0 && size_t(i) < g_script.asked.size() ? g_script.asked[size_t(i)].text.toStdString() : std::string();
    return g_text.c_str();
}
