// present/: the one pacing rule of the hosts that keep real time (the
// headless host in real time, the window, the page).
//
// A pause of `ms` asked at `asked` ends at its deadline, asked + ms, less
// what the last pause ended late (the carry, at most MaxCatchUpNs): a late
// wake or a stall does not slow the program's pace, and a long stall (a
// hidden tab, a suspended machine) is not followed by a rush of frames. The
// pause sleeps on the host's timer, in slices of at most SliceNs, until the
// timer's usual lateness before the deadline; what is left the host waits
// out precisely where it can (the page), else the usual lateness ends it on
// time. A timer that counts in whole steps (the page's: milliseconds) is
// asked for the nearest whole number of them: a pause that so ends a
// fraction of a step late is made up for by the next, and one that ends
// early is waited out, so little of a pause is spent looking at the clock.
// Times are nanoseconds on the monotonic clock.
#pragma once

namespace pc {

inline constexpr long long MaxCatchUpNs = 50'000'000;
// A pause sleeps in slices, so that a lost display ends even a long one soon.
inline constexpr long long SliceNs = 50'000'000;
// How late the usual wake may be taken to be: a system timer (the window,
// the headless host) wakes tens of microseconds late, the page's timer,
// asked for whole milliseconds, a tenth of one or more.
inline constexpr long long SystemTimerMostLateNs = 500'000;
inline constexpr long long PageTimerMostLateNs = 4'000'000;
inline constexpr long long PageTimerStepNs = 1'000'000;

struct Pace {
    long long most_late;       // bound of the estimate: one of the two above
    long long wake_late = 0;   // how late the timer wakes a sleeper, estimated
    bool precise = false;      // the host waits out the last part precisely
    long long step = 0;        // the timer counts in these; 0: any time
    long long carry = 0;       // how late the last pause ended
    long long slice = SliceNs; // the longest sleep
};

// How each kind of host starts: the system's timer, and the page's, which
// waits out the last part precisely.
inline constexpr Pace SystemPace{SystemTimerMostLateNs, 50'000};
inline constexpr Pace PagePace{PageTimerMostLateNs, 100'000, true, PageTimerStepNs};
// The headless host has no display to lose: a pause is one sleep.
inline constexpr Pace HeadlessPace{SystemTimerMostLateNs, 50'000, false, 0, 0, 1LL << 62};

// The time to ask the timer for, in a pause that ends at `deadline`, given
// how late the timer wakes a sleeper (`wake_late`) and that a pause is cut
// into slices of at most `slice`; 0 when the pause is over, so that a
// deadline already passed is never slept on.
long long SleepRequest(long long now, long long deadline, long long wake_late, long long slice);

// The new estimate of the timer's lateness after a wake `observed` late:
// it follows the usual lateness, not the odd long one (quick down, slow up),
// within 0 .. most.
long long NextWakeLate(long long estimate, long long observed, long long most);

// A sleep until `request` as a timer counting in steps of `step` (0: any
// time) takes it: the nearest whole number of steps from now; 0 for none.
long long StepRequest(long long now, long long request, long long step);

// What the timer did: woke at its request (at `woke`), was cut short (a
// signal: the pause sleeps on), or the pause must end now.
struct TimerWake {
    enum Kind { Whole, Cut, Stop } how;
    long long woke = 0;
};

// One pause by the rule. `now()` reads the clock; `sleep(request, until)`
// sleeps on the host's timer until `request` (not at all when 0), then, for
// a precise host, waits out the time until `until` exactly, and says how the
// timer woke. Without a precise wait a pause within the usual lateness of
// its deadline is over.
template <class Now, class Sleep>
void Pause(Pace& pace, long long asked, long long ms, Now now, Sleep sleep)
{
    const long long deadline = asked + ms - pace.carry;
    for (;;) {
        const long long at = now();
        const long long wanted = SleepRequest(at, deadline, pace.wake_late, pace.slice);
        if (wanted == 0 && !pace.precise) break;
        const bool last = wanted == 0 || wanted == deadline - pace.wake_late;
        const long long request = wanted == 0 ? 0 : StepRequest(at, wanted, pace.step);
        const TimerWake wake = sleep(request, last ? deadline : request);
        if (wake.how == TimerWake::Stop) break;
        if (wake.how == TimerWake::Whole && last) {
            if (request != 0) pace.wake_late = NextWakeLate(pace.wake_late, wake.woke - request, pace.most_late);
            break;
        }
    }
    const long long late = now() - deadline;
    pace.carry = late < 0 ? 0 : late > MaxCatchUpNs ? MaxCatchUpNs : late;
}

}  // namespace pc
