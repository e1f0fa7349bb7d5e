// The one check that a GIF recording plays its frames, for the writer's
// tests and the programs' recordings alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "testing/gif_read.hpp"

// A frame as it ended: when (ms of the program's clock, never decreasing)
// and the screen's colours from then on, row after row.
struct PlayedFrame {
    std::uint64_t clock_ms = 0;
    std::vector<Colour> colours;
};

// The movie plays the frames: an image per tick (pc::GifStartsTick), each
// starting at its tick's centisecond of the clock and showing the frame on
// the screen then, the last one the last frame (so the movie ends as the run
// did), each lasting 2 cs at least, the delays adding up to end_ms.
// `parts`: images beyond one per tick. Google Test failures.
void ExpectGifPlays(const GifMovie& movie, const std::vector<PlayedFrame>& frames, std::uint64_t end_ms,
                    std::size_t parts = 0);
// The frames' ends that start a tick, in ms, and the frame on the screen
// at image `i` of a movie that plays them (the ticks' images, as above).
std::vector<std::uint64_t> GifTicks(const std::vector<PlayedFrame>& frames);
const PlayedFrame& GifImageFrame(const GifMovie& movie, const std::vector<PlayedFrame>& frames, std::size_t i);
