/*
 * Counts entities taken from nested blocks against a limit: checkWalk tests the count plus a
 * forecast without storing it, while spend raises it for good.
 */
#include "platform/drawkit/EntityBudget.h"

#include "platform/drawkit/Database.h"
#include "platform/drawkit/Errors.h"

namespace drawkit {
namespace {

[[noreturn]] void refuse(std::int64_t limit)
{
    throw Error(ErrorCode::InvalidInput, QStringLiteral("nested blocks expand to more than %1 entities").arg(limit));
}

}  // namespace

void EntityBudget::checkWalk(const Database& db, const Block& top) const
{
    if (m_spent + db.nestedEntityCount(top) > m_limit)
        refuse(m_limit);
}

void EntityBudget::spend()
{
    // Reaching the limit exactly still passes.
    if (++m_spent > m_limit)
        refuse(m_limit);
}

}  // namespace drawkit
