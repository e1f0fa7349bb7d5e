// The pacing rule of the hosts that keep real time, on a clock of its own.
#include <gtest/gtest.h>

#include <vector>

#include "graph/pc/present/pace.hpp"

namespace pc {
namespace {

// Checks the arithmetic of pacing on plain numbers, then whole pauses on a simulated clock. Times
// are absolute nanoseconds, so a request names the moment to wake, and 0 means no sleep.
// SleepRequest picks that moment, StepRequest fits it to the timer's step, and NextWakeLate learns
// how late the timer usually wakes. Pause is run through FakeHost, while Pace keeps the learned
// lateness and the carry, the time by which a pause ended late, from one pause to the next.
constexpr long long Ms = 1000000;

TEST(Pacing, APauseNeverSleepsOnADeadlinePassed)
{
    struct Case {
        const char* what;
        long long now, deadline, late, request;
    };
    // The request is the deadline less the usual lateness, at most one slice ahead: 5 ms less 0.05
    // gives 4.95 ms. At 4.975 ms that moment has passed, so the answer is 0 although the deadline
    // is still to come.
    const Case cases[] = {
        {"a pause: wakes the usual lateness early", 0, 5 * Ms, Ms / 20, 5 * Ms - Ms / 20},
        {"a long pause: in slices", 0, 500 * Ms, Ms / 20, 50 * Ms},
        {"the last slice", 460 * Ms, 500 * Ms, Ms / 20, 500 * Ms - Ms / 20},
        {"within the lateness of the deadline: over", 5 * Ms - Ms / 40, 5 * Ms, Ms / 20, 0},
        {"the deadline has passed: over", 7 * Ms, 5 * Ms, 0, 0},
        {"the deadline is now: over", 5 * Ms, 5 * Ms, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SleepRequest(c.now, c.deadline, c.late, SliceNs), c.request);
    }
}

TEST(Pacing, ATimerOfWholeStepsIsAskedForTheNearestWholeNumber)
{
    struct Case {
        const char* what;
        long long now, request, step, asked;
    };
    // Steps are counted from now, not from the clock's zero: 4.9 ms ahead of 10 becomes 5 ms ahead
    // of 10.
    const Case cases[] = {
        {"any time", 10, 4 * Ms + 900000, 0, 4 * Ms + 900000},
        {"rounded up", 10, 10 + 4 * Ms + 900000, Ms, 10 + 5 * Ms},
        {"rounded down", 10, 10 + 4 * Ms + 400000, Ms, 10 + 4 * Ms},
        {"less than half a step: none", 10, 10 + 400000, Ms, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StepRequest(c.now, c.request, c.step), c.asked);
    }
}

TEST(Pacing, TheTimersLatenessFollowsTheUsualNotTheOddLongOne)
{
    long long late = 50000;
    // A quarter of the way from 50000 to 10000 is 10000, which gives 40000.
    late = NextWakeLate(late, 10000, SystemTimerMostLateNs);
    EXPECT_EQ(late, 40000) << "down by a quarter of the difference";
    late = NextWakeLate(late, 3000000, SystemTimerMostLateNs);
    // A quarter of the way up to 3000000 would give 787500, so a rise must be held back more than
    // a fall.
    EXPECT_LT(late, 100000) << "one long wake moves it little";
    for (int i = 0; i < 1000; ++i) late = NextWakeLate(late, 10000000, SystemTimerMostLateNs);
    EXPECT_EQ(late, 500000) << "at most 0.5 ms";
    for (int i = 0; i < 100; ++i) late = NextWakeLate(late, -1000, SystemTimerMostLateNs);
    // Waking early never makes the lateness negative.
    EXPECT_EQ(late, 0);
}

// A host's timer on a clock of its own: each sleep wakes `late` after its
// request, or as `wakes` says; a precise wait ends at its `until`.
struct FakeHost {
    long long now = 0, late = 0;
    std::vector<TimerWake::Kind> wakes;  // the next sleeps' ends, then whole ones
    std::vector<long long> requests;

    void Run(Pace& pace, long long asked, long long ms)
    {
        Pause(pace, asked, ms, [this] { return now; }, [&](long long request, long long until) {
            requests.push_back(request);
            TimerWake::Kind how = TimerWake::Whole;
            // Each scripted end serves one sleep; when they run out, sleeps are whole.
            if (!wakes.empty()) how = wakes.front(), wakes.erase(wakes.begin());
            // A cut or stopped sleep leaves the clock where it was.
            if (how != TimerWake::Whole) return TimerWake{how};
            if (request != 0) now = request + late;
            // Taken before the precise wait, so that the wait does not hide how late the timer
            // itself was.
            const long long woke = now;
            if (pace.precise && now < until) now = until;
            return TimerWake{TimerWake::Whole, woke};
        });
    }
};

TEST(Pacing, APauseEndsOnItsDeadlineAndMakesUpForTheLastOnesLateness)
{
    struct Case {
        const char* what;
        bool precise;
        long long step;
        long long late, carry;           // the timer's lateness; the carry at the start
        std::vector<TimerWake::Kind> wakes;
        long long ends, carry_after;     // when the 5 ms pause asked at 0 ends
        std::size_t sleeps;
    };
    // The carry is taken off the deadline first. With a carry of 0.05 ms the deadline is 4.95 ms,
    // the request 4.85, rounded up to 5; the timer wakes at 5.1 and 0.15 ms is carried on. With
    // 0.6 the deadline is 4.4, the request 4.3 is rounded down to 4, and the precise wait fills
    // the time from 4.1 to 4.4. With 6 the deadline lies 1 ms before the start, and that 1 ms
    // stays as the carry.
    const Case cases[] = {
        {"the window: the usual lateness ends it on time", false, 0, Ms / 10, 0, {}, 5 * Ms, 0, 1},
        {"the page: the timer wakes early, the rest waited precisely", true, 0, Ms / 20, 0, {}, 5 * Ms, 0, 1},
        {"a timer later than usual: the next pause makes it up", false, 0, 2 * Ms, 0, {}, 6 * Ms + 9 * Ms / 10, 1900000, 1},
        {"the page's milliseconds: rounded up, a little late", true, Ms, Ms / 10, 50000, {}, 5 * Ms + Ms / 10, 150000, 1},
        {"the page's milliseconds: rounded down, the rest waited out", true, Ms, Ms / 10, 600000, {}, 4400000, 0, 1},
        {"a pause late before: ends that much earlier", false, 0, Ms / 10, 2 * Ms, {}, 3 * Ms, 0, 1},
        {"a signal cuts the sleep: it sleeps on", false, 0, Ms / 10, 0, {TimerWake::Cut}, 5 * Ms, 0, 2},
        {"the program must end: at once", false, 0, Ms / 10, 0, {TimerWake::Stop}, 0, 0, 1},
        {"the page, the deadline already passed: one look, still late", true, 0, Ms / 10, 6 * Ms, {}, 0, Ms, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pace pace{.most_late = PageTimerMostLateNs, .wake_late = Ms / 10, .precise = c.precise, .step = c.step, .carry = c.carry};
        FakeHost host;
        host.late = c.late;
        host.wakes = c.wakes;
        host.Run(pace, 0, 5 * Ms);
        EXPECT_EQ(host.now, c.ends);
        EXPECT_EQ(pace.carry, c.carry_after);
        EXPECT_EQ(host.requests.size(), c.sleeps);
    }
}

TEST(Pacing, ALongPauseSleepsInSlicesAndAStallIsMadeUpForByAtMost50Ms)
{
    // No lateness is expected yet and the fake timer has none, so the requests fall exactly on the
    // slices and the deadline.
    Pace pace{SystemTimerMostLateNs, 0};
    FakeHost host;
    host.Run(pace, 0, 120 * Ms);
    EXPECT_EQ(host.requests, (std::vector<long long>{50 * Ms, 100 * Ms, 120 * Ms}));
    host.late = 1000 * Ms;  // a stall of a second in the next pause's sleep
    // The request for 125 ms wakes at 1125 ms, a full second late, and the carry is cut to its
    // limit.
    host.Run(pace, host.now, 5 * Ms);
    EXPECT_EQ(pace.carry, MaxCatchUpNs) << "at most 50 ms made up for";
}

}  // namespace
}  // namespace pc
