// The monotonic clock of every deadline of the layer, and a sleep to one.
#pragma once

#include <chrono>

namespace pc {

using Clock = std::chrono::steady_clock;  // CLOCK_MONOTONIC on Linux

// Sleeps until `deadline` of Clock. False when a signal ended the sleep
// before it (the caller decides whether to sleep on).
bool SleepUntil(Clock::time_point deadline);

}  // namespace pc
