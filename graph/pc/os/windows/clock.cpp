// The sleep to a deadline on Windows: a high-resolution waitable timer
// (Windows 10 1803 and later), else a plain one with the system timer at
// 1 ms. A console event (Ctrl+C) ends it early, as a signal ends
// clock_nanosleep on Linux.
#include "graph/pc/os/clock.hpp"

#include <windows.h>

#include "graph/pc/os/windows/console.hpp"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace pc {
namespace {

HANDLE Timer()
{
    static const HANDLE timer = [] {
        HANDLE t = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
        if (t) return t;
        timeBeginPeriod(1);
        return CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    }();
    return timer;
}

}  // namespace

bool SleepUntil(Clock::time_point deadline)
{
    using namespace std::chrono;
    const long long left = duration_cast<nanoseconds>(deadline - Clock::now()).count();
    if (left <= 0) return true;
    LARGE_INTEGER due;
    due.QuadPart = -((left + 99) / 100);  // relative, in units of 100 ns
    const HANDLE timer = Timer();
    if (!timer || !SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
        Sleep(DWORD((left + 999999) / 1000000));
        return true;
    }
    const HANDLE both[2] = {timer, ConsoleEventArrived()};
    return WaitForMultipleObjects(both[1] ? 2 : 1, both, FALSE, INFINITE) == WAIT_OBJECT_0;
}

}  // namespace pc
