#pragma once
// The overwrite question of one unpack call: asked for each member whose target file already exists,
// until an answer for all ("全是" / "全否") is given.
#include "platform/system/Prompt.h"

#include <QString>

namespace bundrel {

// The question's button set; its answers are the OverwriteChoice values (sys::IDOVERWRITE to IDKEEPALL).
using sys::MB_OVERWRITE_CHOICES;

class COverwriteQuestion {
public:
    // mode 1 answers "全是" without asking; any other mode asks.
    explicit COverwriteQuestion(int mode) : m_mode(mode) {}

    // The member's choice (an OverwriteChoice) for its target file.
    int choiceFor(const QString& targetPath, bool targetExists);

private:
    int m_mode;
    int m_state = 1;  // 1 or 2: ask; 3 or 4: the answer for all later files
};

}  // namespace bundrel
