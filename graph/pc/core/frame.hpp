// The finished frame: the core's one output, handed to the host (host.hpp)
// and to every recorder (recorder.hpp), and what both may call back.
#pragma once

#include <cstdint>
#include <string>

#include "graph/pc/base/screen.hpp"

namespace pc {

// What moment of the run a frame is handed at.
enum class Moment {
    Pause,  // a delay begins: the frame the program drew before it
    Wait,   // the program tests for a key or waits for one, without a pause
    Last,   // graphics end (back to text mode, or the exit in graphics): the last picture
    End,    // then, and when the run is asked to end: what records ends and is put in place
};

struct Frame {
    // 320 x 200 colour indexes, row after row, in the view PCHOST_VIEW
    // chose, made at the first call (the drawn view is a pass over the
    // screen, which a frame nobody looks at does not pay). Valid, as the
    // DAC, until the core's next step.
    const Byte* Pixels() const;
    // The program's clock, ms since the host opened, read at the first call.
    std::uint64_t ClockMs() const;
    const DacTable& dac;  // the colours the pixels show in
    Moment moment;
    unsigned long pauses;    // delay calls so far (at a Pause, this one's number, from 1)
    bool graphics;           // the adapter is in graphics mode
    // The window's capture keys, asked since the last frame: served at this
    // frame's end (Pause or Wait).
    bool shot_asked = false;
    bool movie_asked = false;
    mutable const Byte* made = nullptr;  // Pixels(), once made
    mutable std::int64_t read_ms = -1;   // ClockMs(), once read
};

// Whether the frame ends one the program drew (a pause or a wait).
constexpr bool FrameEnds(Moment m) { return m == Moment::Pause || m == Moment::Wait; }

// One message on standard error, "pchost: TEXT" (values in it quoted).
void Say(const std::string& text);
// Ends the program with a message naming the cause: exit status 2.
[[noreturn]] void Fatal(const std::string& message);

}  // namespace pc
