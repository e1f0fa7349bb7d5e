/*
 * Checks a decoded GIF against the screen frames it should play. Frame times are thinned to ticks,
 * an image's start is the sum of the delays before it, and the two are matched in centiseconds
 * from the first tick. The lookups need at least one frame and times that never decrease. The
 * frames they return are references into the caller's vector, which must outlive them.
 */
#include "testing/gif_plays.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "graph/pc/record/gif/gif.hpp"

std::vector<std::uint64_t> GifTicks(const std::vector<PlayedFrame>& frames)
{
    std::vector<std::uint64_t> ticks;
    // Each frame is compared with the last tick kept, not with the frame before it, so frames too
    // close to that tick add none.
    for (const PlayedFrame& f : frames)
        if (ticks.empty() || pc::GifStartsTick(ticks.back(), f.clock_ms)) ticks.push_back(f.clock_ms);
    return ticks;
}

namespace {

// The centisecond of the clock at which image `i` starts.
std::uint64_t StartCs(const GifMovie& movie, std::size_t i)
{
    std::uint64_t start = 0;
    // Delays of 5, 10 and 20 put image 2 at 15.
    for (std::size_t j = 0; j < i; ++j) start += std::uint64_t(movie.images[j].delay_cs);
    return start;
}

// The frame on the screen at tick k of `ticks`: at the last tick the last frame.
const PlayedFrame& AtTick(const std::vector<PlayedFrame>& frames, const std::vector<std::uint64_t>& ticks,
                          std::size_t k)
{
    // Frames after the last tick start none of their own, so the final picture is taken from the
    // end of the list.
    if (k + 1 == ticks.size()) return frames.back();
    const PlayedFrame* on = &frames.front();
    // The loop runs on to the end, so among frames with equal times the latest one wins.
    for (const PlayedFrame& f : frames)
        if (f.clock_ms <= ticks[k]) on = &f;
    return *on;
}

// The last tick at or before `cs` centiseconds of the movie.
std::size_t TickAt(const std::vector<std::uint64_t>& ticks, std::uint64_t cs)
{
    // With ticks 0, 5 and 12 cs after the first, cs = 7 gives 1, and 12 or more gives 2.
    std::size_t k = 0;
    while (k + 1 < ticks.size() && pc::GifDelayCs(ticks.front(), ticks[k + 1]) <= cs) ++k;
    return k;
}

}  // namespace

bool GifImageStartsTick(const GifMovie& movie, const std::vector<PlayedFrame>& frames, std::size_t i)
{
    const std::vector<std::uint64_t> ticks = GifTicks(frames);
    const std::uint64_t start = StartCs(movie, i);
    // A start between two ticks finds the earlier one, whose time then differs from it.
    return pc::GifDelayCs(ticks.front(), ticks[TickAt(ticks, start)]) == start;
}

const PlayedFrame& GifImageFrame(const GifMovie& movie, const std::vector<PlayedFrame>& frames, std::size_t i)
{
    const std::vector<std::uint64_t> ticks = GifTicks(frames);
    return AtTick(frames, ticks, TickAt(ticks, StartCs(movie, i)));
}

void ExpectGifPlays(const GifMovie& movie, const std::vector<PlayedFrame>& frames, std::uint64_t end_ms,
                    std::size_t parts)
{
    // A failed ASSERT returns from the function, so front() below is not reached on an empty
    // vector.
    ASSERT_FALSE(frames.empty());
    ASSERT_FALSE(movie.images.empty());
    const std::vector<std::uint64_t> ticks = GifTicks(frames);
    const std::uint64_t origin = ticks.front();
    std::vector<std::uint64_t> starts;
    std::uint64_t start = 0;
    for (const GifStill& still : movie.images) {
        EXPECT_GE(still.delay_cs, 2);
        starts.push_back(start);
        start += std::uint64_t(still.delay_cs);
    }
    EXPECT_EQ(starts.front(), 0u);
    std::size_t i = 0;
    // Both lists run forward in time, so i only advances. It may pass several images between two
    // ticks, and it stops at the last one started by then.
    for (std::size_t k = 0; k < ticks.size(); ++k) {
        const std::uint64_t at = pc::GifDelayCs(origin, ticks[k]);
        SCOPED_TRACE("the tick " + std::to_string(ticks[k]) + " ms, at " + std::to_string(at) + " cs");
        while (i + 1 < starts.size() && starts[i + 1] <= at) ++i;
        EXPECT_TRUE(movie.images[i].colours == AtTick(frames, ticks, k).colours)
            << "image " << i << " plays the frame on the screen, in its colours";
    }
    std::size_t between = 0;
    for (std::size_t n = 1; n < movie.images.size(); ++n) {
        SCOPED_TRACE("image " + std::to_string(n) + " at " + std::to_string(starts[n]) + " cs");
        const bool repeats = movie.images[n].colours == movie.images[n - 1].colours;
        if (GifImageStartsTick(movie, frames, n)) {
            EXPECT_FALSE(repeats) << "no image the same as the one before";
        } else {
            EXPECT_TRUE(repeats) << "an image between ticks carries the one before on";
            ++between;
        }
    }
    EXPECT_EQ(between, parts) << "images between ticks";
    // If the last tick is at 100 cs and the end at 101, the total must be 102.
    EXPECT_EQ(start, std::max(pc::GifDelayCs(origin, end_ms), pc::GifDelayCs(origin, ticks.back()) + 2))
        << "until the end, 2 cs at least";
    // Only an end that would itself start a tick is compared with the clock, because otherwise the
    // 2 cs minimum may lengthen the total. A movie of 123 cs against 1234 ms is 4 ms off and
    // passes.
    if (pc::GifStartsTick(ticks.back(), end_ms)) {
        EXPECT_LT(std::abs(std::int64_t(start * 10) - std::int64_t(end_ms - ticks.front())), 10)
            << "the delays add up to the clock";
    }
}
