// The deferred sleeps.
#include "backend/desktop/deferred_clock.h"

#include <algorithm>

namespace platform::desktop {

uint64_t DeferredClock::Nanoseconds() { return std::max(m_real.Nanoseconds(), m_until); }

void DeferredClock::SleepUntil(uint64_t deadline) {
    const uint64_t now = Nanoseconds();
    // The last real sleep's lateness comes off this one, never before now.
    if (m_late > 0) {
        deadline = deadline > now + m_late ? deadline - m_late : std::min(deadline, now);
        m_late = 0;
    }
    m_until = std::max(m_until, deadline);
}

void DeferredClock::CatchUp() {
    if (m_real.Nanoseconds() >= m_until) return;
    m_real.SleepUntil(m_until);
    const uint64_t woke = m_real.Nanoseconds();
    m_late = woke > m_until ? woke - m_until : 0;
}

}  // namespace platform::desktop
