// The short list of functions a host provides to show the PC model. The PC
// services (services.cpp) keep the model itself: display memory, DAC, key
// queue, speaker state, clock, trace, recording and scripted keys. A host
// only shows it and feeds it, so every host behaves the same.
#pragma once

#include <cstdint>
#include <string>

#include "graph/pc/core/settings.hpp"
#include "math/types.hpp"

namespace pc {

struct Host {
    const char* name;
    // Before the program runs. False with one line (cause and way out) when
    // the host cannot serve this run.
    bool (*open)(const Settings& settings, std::string& error);
    // The adapter switched to mode 13h or 3.
    void (*mode)(Byte mode);
    // A whole frame stands in display memory: the program has drawn it and waits.
    void (*frame)();
    // Shows the last frame now, whatever the display's rate (for measuring).
    void (*present)();
    // The speaker: a tone of hz, or silence for 0.
    void (*tone)(unsigned hz);
    // Waits until ms milliseconds of the host's clock after the program asked
    // for the pause, at `asked_ns` of the monotonic clock (MonotonicNs), so
    // that what the layer does in the pause (the frame's picture, recording,
    // the trace) does not lengthen it; keeps the host alive meanwhile.
    void (*sleep)(unsigned ms, long long asked_ns);
    // Feeds input that has arrived into the key queue, without waiting.
    void (*poll)();
    // Waits until input may have arrived (or a short while passed).
    void (*wait_input)();
    // Whether keys can arrive other than from PCHOST_KEYS.
    bool (*has_keyboard)();
    // The host's clock in milliseconds since the start.
    std::uint64_t (*now_ms)();
    // The program ends: release the window, sound and terminal.
    void (*close)();
};

extern const Host HeadlessHost;
extern const Host WindowHost;

}  // namespace pc
