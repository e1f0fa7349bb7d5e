// core/: the PC model, its services, settings, help and messages, above
// base/, os/ and present/; back ends see it through host.hpp, recorders
// through recorder.hpp.
//
// The PC model's state, all of it in one place: what the services keep from
// one call to the next. ResetForTest puts every part back as at program start.
#pragma once

#include <csignal>
#include <cstdint>
#include <vector>

#include "graph/pc/core/host.hpp"
#include "graph/pc/core/machine.hpp"
#include "graph/pc/core/settings.hpp"
#include "graph/pc/os/trace.hpp"

namespace pc {

struct Key {
    Byte ch, scan;  // ch 0: an extended key with its scan code
};

// A host table placed in the data segment at [offset, offset + size).
struct Block {
    std::uintptr_t base;
    std::size_t size;
    std::size_t offset;
};
// Offset 0 is never handed out, so a dx that nobody set names no table.
inline constexpr std::size_t FirstDataOffset = 16;

struct Model {
    // Life of the layer.
    bool started = false;
    bool exiting = false;  // the exit handler is running
    bool end_at_once = false;  // EndAtOnceAfterExit was asked
    bool message_lost = false;  // a line on standard error could not be written
    Settings settings;
    const Host* host = nullptr;  // the chosen one, from the start on
    TraceFile trace;  // PCHOST_TRACE

    // The window's capture keys, for the recorders at the next frame's end.
    bool shot_asked = false;   // Ctrl+F5
    bool movie_asked = false;  // Alt+Ctrl+F5

    // The adapter.
    Byte mode = TextMode;
    DacTable dac{};
    std::vector<Block> blocks;  // host tables in the data segment
    std::size_t next_offset = FirstDataOffset;

    // The keyboard buffer: up to 15 keys, oldest first.
    Key queue[KeyQueueSize]{};
    std::size_t queue_head = 0, queue_count = 0;
    int pending_scan = -1;       // scan code that the next getch returns, after a 0
    std::size_t next_script = 0;  // first scripted key not yet queued

    // The timer and the frames.
    unsigned long delay_calls = 0;  // delay calls so far, counted from 1
    unsigned long delays_since_kbhit = 0;

    // A request to end: 0, QuitWindow or a signal number.
    volatile std::sig_atomic_t quit_reason = 0;
    bool quit_noted = false;
};

extern Model model;

}  // namespace pc
