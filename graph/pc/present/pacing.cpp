// The window host's timing and geometry decisions.
#include <algorithm>

#include "graph/pc/present/present.hpp"

namespace pc {

int LargestScale(int usable_w, int usable_h)
{
    // Room for the window's frame: borders and a title bar.
    const int scale = std::min((usable_w - 16) / LogicalWidth, (usable_h - 48) / LogicalHeight);
    return std::max(1, scale);
}

Rect PictureRect(int w, int h, bool integer)
{
    int pw, ph;
    const int scale = std::min(w / LogicalWidth, h / LogicalHeight);
    if (integer && scale >= 1) {
        pw = LogicalWidth * scale;
        ph = LogicalHeight * scale;
    } else if (w * LogicalHeight <= h * LogicalWidth) {  // narrower than 4:3: bars above and below
        pw = w;
        ph = w * LogicalHeight / LogicalWidth;
    } else {
        ph = h;
        pw = h * LogicalWidth / LogicalHeight;
    }
    return {(w - pw) / 2, (h - ph) / 2, pw, ph};
}

VideoStep PlanVideo(long long now, bool frame_waiting, long long last_present, long long interval,
                    long long next_events)
{
    const long long due = last_present + interval;
    if (frame_waiting && now >= due) return {true, now};
    // Within an interval of a present, an animation's next frame is most
    // likely to come before the next present falls due: it is looked for
    // then, so that the frame need not wake the thread.
    return {false, frame_waiting || now < due ? std::min(due, next_events) : next_events};
}

}  // namespace pc
