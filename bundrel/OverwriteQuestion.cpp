/*
 * Settles whether an unpacked member may replace an existing file, and remembers an answer for all
 * so that later files bring no question.
 */
#include "bundrel/OverwriteQuestion.h"

#include "bundrel/BundrelStrings.h"
#include "bundrel/PackageMember.h"
#include "platform/system/Prompt.h"

namespace bundrel {

// The box's answer is stored as the choice without conversion, so both sets of numbers must agree.
static_assert(int(Write) == int(sys::IDOVERWRITE) && int(Skip) == int(sys::IDKEEP)
              && int(WriteAll) == int(sys::IDOVERWRITEALL) && int(SkipAll) == int(sys::IDKEEPALL));

int COverwriteQuestion::choiceFor(const QString& targetPath, bool targetExists)
{
    if (!targetExists)
        return Write;
    if (m_state == Write || m_state == Skip) {
        if (m_mode == 1) {
            m_state = WriteAll;
        } else {
            const int answer = sys::prompts().messageBox(bundrelString(IDS_ALREADY_EXISTS, targetPath),
                                                         QStringLiteral("选择"), MB_OVERWRITE_CHOICES);
            // An answer outside 1 to 4 becomes Skip, which keeps the existing file.
            m_state = answer >= Write && answer <= SkipAll ? answer : Skip;
        }
    }
    return m_state;
}

}  // namespace bundrel
