#include "platform/system/ThreadWake.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cstdint>
#include <system_error>
#include <sys/eventfd.h>
#include <unistd.h>

namespace sys {

ThreadWake::ThreadWake(std::function<void()> woken)
    : m_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), m_woken(std::move(woken))
{
    if (m_fd < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { Drain(); });
}

ThreadWake::~ThreadWake()
{
    m_notifier.reset();
    ::close(m_fd);
}

// The counter cannot overflow in practice (2^64 - 2 wakes not yet read), so a write only fails on a signal.
void ThreadWake::Wake() const
{
    const std::uint64_t one = 1;
    while (::write(m_fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void ThreadWake::Drain()
{
    std::uint64_t wakes = 0;
    if (::read(m_fd, &wakes, sizeof wakes) != sizeof wakes)
        return;  // nothing queued: another drain took it
    for (; wakes > 0; --wakes)
        m_woken();
}

}  // namespace sys
