// The monotonic clock of every deadline of the layer, and a sleep to one.
#pragma once

#include <chrono>

namespace pc {

using Clock = std::chrono::steady_clock;  // CLOCK_MONOTONIC on Linux

// A moment of Clock, and now, in nanoseconds since its epoch, as the
// pacing rule takes them.
inline long long ClockNs(Clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}
inline long long NowNs() { return ClockNs(Clock::now()); }

// Sleeps until `deadline` of Clock. False when a signal ended the sleep
// before it (the caller decides whether to sleep on).
bool SleepUntil(Clock::time_point deadline);

}  // namespace pc
