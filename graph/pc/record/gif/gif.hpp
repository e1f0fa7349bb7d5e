// record/gif/: the GIF format (format.cpp registers it), its writer its own.
//
// Animated GIF recordings of the 320 x 200 screen, written as the run goes,
// and one-image GIF pictures.
//
// Lossless: every image shows the screen's pixels in the colours of its DAC
// through Rgb8 (a one-image picture keeps the indexes and the DAC as they
// are; a recording's indexes are those of its own colour tables). Played in
// real time: at each tick (below) the image playing is the newest whole frame
// at that tick; a tick whose screen has the colours of the image before
// lengthens that image's delay instead of adding one, so a longer pause or a
// still screen is one image with its whole delay. The file loops
// forever. Memory stays the same however long the run. Errors are one-line
// reasons without the file's name, which the caller knows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graph/pc/base/screen.hpp"
#include "graph/pc/os/handle.hpp"

namespace pc {

// The images' clock. The first frame starts the first tick; a frame that ends
// GifTickMs or more after the last tick starts the next one. An image starts
// at its tick's centisecond of the program's clock and lasts until the next
// image's.
inline constexpr std::uint64_t GifTickMs = 20;  // browsers play shorter delays slower
constexpr bool GifStartsTick(std::uint64_t tick_ms, std::uint64_t frame_ms)
{
    return frame_ms >= tick_ms + GifTickMs;
}
// The centiseconds from the image that starts at `from_ms` to the one at `to_ms`.
constexpr std::uint64_t GifDelayCs(std::uint64_t from_ms, std::uint64_t to_ms) { return to_ms / 10 - from_ms / 10; }

struct GifRecording;

// Starts a recording into `out`, which the caller opened for writing and
// closes (or renames) after GifFinish or GifAbandon. Nothing is written
// before the first 64 KiB of the file are complete (or the finish).
// nullptr with a reason on failure.
GifRecording* GifStart(Handle out, std::string& error);

// A frame ended at `clock_ms` of the program's clock (ms since its start,
// never decreasing): `pixels` (320 x 200 indexes, row after row) and `dac`
// are what the screen shows from then on. Both are copied when needed.
// False with a reason when writing failed; the recording is then only good
// for GifFinish (which fails too) or GifAbandon.
bool GifFrame(GifRecording* recording, const Byte* pixels, const DacTable& dac, std::uint64_t clock_ms,
              std::string& error);

// The run ended at `end_ms`: the last image lasts until then (at least 2 cs),
// the file is completed and everything is written to it. Frames after
// the last tick (less than 20 ms after it) are not shown. A recording that
// saw no frame becomes one black image of 2 cs. Frees the recording, also on
// failure (false with a reason).
bool GifFinish(GifRecording* recording, std::uint64_t end_ms, std::string& error);

// Frees the recording without writing anything more; the caller removes the file.
void GifAbandon(GifRecording* recording);

// Replaces `out` with a one-image GIF of the screen (320 x 200 indexes and
// their DAC). False with a reason only when the encoder fails.
bool EncodeGifImage(const Byte* pixels, const DacTable& dac, std::vector<Byte>& out, std::string& error);

}  // namespace pc
