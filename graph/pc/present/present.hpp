// present/: what every showing host shares, above base/ and os/ and below
// the core: no core header, no toolkit's header.
//
// What every host that shows the screen shares, with no toolkit's header:
// where the picture goes in a window, how it is scaled, when to present and
// how long to sleep (pace.hpp). Plain functions, tested without a display.
// Times are nanoseconds on the monotonic clock.
#pragma once

#include <cstdint>

#include "math/types.hpp"

namespace pc {

// --- the picture -------------------------------------------------------------

inline constexpr int LogicalWidth = 320, LogicalHeight = 240;  // 200 rows at 4:3

struct Rect {
    int x, y, w, h;
};

// The largest whole multiple of 320 x 240 that fits a desktop of usable_w x
// usable_h with room for a window's frame; at least 1.
int LargestScale(int usable_w, int usable_h);

// Where the 4:3 picture goes in a window of w x h: centred, as large as fits,
// or at the largest whole multiple with `integer`. Inside the window when it
// is at least 320 x 240.
Rect PictureRect(int w, int h, bool integer);

// Draws the 320 x 200 colour indexes of `picture` into `r` of a 32-bit
// surface whose first row is at `pixels`, `pitch` bytes apart, each colour
// through `lut`, nearest neighbour: a pixel shows the screen pixel under its
// centre. Pixels outside r are left as they are.
void ScalePicture(const Byte* picture, const std::uint32_t* lut, Rect r, std::uint8_t* pixels, int pitch);

// --- pacing ------------------------------------------------------------------

// What the thread that presents does next: present now (a frame waits and a
// display interval has passed since the last present began), and when to
// look again (when the next present falls due, while a frame waits or the
// last present is less than an interval ago; else for events only).
struct VideoStep {
    bool present;
    long long wake;
};
VideoStep PlanVideo(long long now, bool frame_waiting, long long last_present, long long interval,
                    long long next_events);

}  // namespace pc
