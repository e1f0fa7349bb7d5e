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

// The movie plays the frames in time: at each tick (pc::GifStartsTick), in
// centiseconds of the clock, the image playing shows the frame on the screen
// then (at the last tick the last frame, so the movie ends as the run did);
// an image starts at a tick whose colours differ from the image before (a
// still screen is one image), each lasts 2 cs at least, and the delays add
// up to end_ms. `parts`: images between ticks, which repeat the image before
// (a pause longer than a delay holds). Google Test failures.
void ExpectGifPlays(const GifMovie& movie, const std::vector<PlayedFrame>& frames, std::uint64_t end_ms,
                    std::size_t parts = 0);
// The frames' ends that start a tick, in ms; whether image `i` of a movie
// that plays them starts at a tick; and the frame on the screen at its start.
std::vector<std::uint64_t> GifTicks(const std::vector<PlayedFrame>& frames);
bool GifImageStartsTick(const GifMovie& movie, const std::vector<PlayedFrame>& frames, std::size_t i);
const PlayedFrame& GifImageFrame(const GifMovie& movie, const std::vector<PlayedFrame>& frames, std::size_t i);
