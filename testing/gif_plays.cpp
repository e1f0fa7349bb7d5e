#include "testing/gif_plays.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "graph/pc/record/gif/gif.hpp"

std::vector<std::uint64_t> GifTicks(const std::vector<PlayedFrame>& frames)
{
    std::vector<std::uint64_t> ticks;
    for (const PlayedFrame& f : frames)
        if (ticks.empty() || pc::GifStartsTick(ticks.back(), f.clock_ms)) ticks.push_back(f.clock_ms);
    return ticks;
}

const PlayedFrame& GifImageFrame(const GifMovie& movie, const std::vector<PlayedFrame>& frames, std::size_t i)
{
    const std::vector<std::uint64_t> ticks = GifTicks(frames);
    std::uint64_t start = 0;
    for (std::size_t j = 0; j < i; ++j) start += std::uint64_t(movie.images[j].delay_cs);
    std::size_t k = 0;
    while (k + 1 < ticks.size() && pc::GifDelayCs(ticks.front(), ticks[k + 1]) <= start) ++k;
    if (k + 1 == ticks.size()) return frames.back();  // the last tick's image ends the movie on the last frame
    const PlayedFrame* on = &frames.front();
    for (const PlayedFrame& f : frames)
        if (f.clock_ms <= ticks[k]) on = &f;
    return *on;
}

void ExpectGifPlays(const GifMovie& movie, const std::vector<PlayedFrame>& frames, std::uint64_t end_ms,
                    std::size_t parts)
{
    ASSERT_FALSE(frames.empty());
    const std::vector<std::uint64_t> ticks = GifTicks(frames);
    ASSERT_EQ(movie.images.size(), ticks.size() + parts) << "one image per tick";
    const std::uint64_t origin = ticks.front();
    std::vector<std::uint64_t> starts;
    std::uint64_t start = 0;
    for (std::size_t i = 0; i < movie.images.size(); ++i) {
        SCOPED_TRACE("image " + std::to_string(i) + " at " + std::to_string(start) + " cs");
        const GifStill& still = movie.images[i];
        const PlayedFrame& on = GifImageFrame(movie, frames, i);
        EXPECT_TRUE(still.colours == on.colours) << "the frame on the screen at its tick, in its colours";
        EXPECT_GE(still.delay_cs, 2);
        starts.push_back(start);
        start += std::uint64_t(still.delay_cs);
    }
    for (std::uint64_t tick : ticks)
        EXPECT_NE(std::find(starts.begin(), starts.end(), pc::GifDelayCs(origin, tick)), starts.end())
            << "an image starts at the tick " << tick << " ms";
    EXPECT_EQ(start, std::max(pc::GifDelayCs(origin, end_ms), pc::GifDelayCs(origin, ticks.back()) + 2))
        << "until the end, 2 cs at least";
    if (pc::GifStartsTick(ticks.back(), end_ms)) {
        EXPECT_LT(std::abs(std::int64_t(start * 10) - std::int64_t(end_ms - ticks.front())), 10)
            << "the delays add up to the clock";
    }
}
