#pragma once
// The overwrite question of one unpack call: asked for each member whose target file already exists,
// until an answer for all ("全是" / "全否") is given.
#include <QString>

namespace bundrel {

// Button set of the question, beside the Windows ones (0 to 6): "是", "否", "全是", "全否", answered 1 to 4.
// Any other answer (Esc or closing the box) is "否": this file is kept and the next one is asked about.
constexpr unsigned MB_OVERWRITE_CHOICES = 0x7;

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
