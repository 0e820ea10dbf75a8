#include "platform/framework/OutputJob.h"

std::shared_ptr<const void> COutputJob::OnceErased(const QString& key,
                                                   const std::function<std::shared_ptr<const void>()>& make)
{
    const std::lock_guard lock(m_lock);
    const auto found = m_values.find(key);
    if (found != m_values.end())
        return found->second;
    return m_values.emplace(key, make()).first->second;
}
