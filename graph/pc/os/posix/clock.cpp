/*
 * Sleeps to an absolute moment of the monotonic clock, so a late call does not lengthen the wait
 * and a past deadline returns at once.
 */
#include "graph/pc/os/clock.hpp"

#include <cerrno>
#include <ctime>

namespace pc {

bool SleepUntil(Clock::time_point deadline)
{
    using namespace std::chrono;
    // 2,500,000,000 ns since the epoch becomes 2 s and 500,000,000 ns, since timespec wants the
    // nanoseconds below one second.
    const nanoseconds since = duration_cast<nanoseconds>(deadline.time_since_epoch());
    const seconds whole = duration_cast<seconds>(since);
    const timespec t{time_t(whole.count()), long((since - whole).count())};
    return clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) != EINTR;
}

}  // namespace pc
