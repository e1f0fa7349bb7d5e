// core/: the PC model, its services, settings, help and messages, on the C++
// library and POSIX only; a back end sees it through host.hpp.
//
// The PC model's state, all of it in one place: what the services keep from
// one call to the next. ResetForTest puts every part back as at program start.
#pragma once

#include <csignal>
#include <cstdint>
#include <vector>

#include "graph/pc/os/files.hpp"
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

struct GifRecording;

// A GIF being recorded as the run goes: its writer and its file.
struct Movie {
    GifRecording* gif = nullptr;  // nullptr: not recording
    PendingFile file;
};

struct Model {
    // Life of the layer.
    bool started = false;
    bool exiting = false;  // the exit handler is running
    bool end_at_once = false;  // EndAtOnceAfterExit was asked
    bool message_lost = false;  // a line on standard error could not be written
    int known_status = 0;  // the exit status, where the C library does not tell it
    Settings settings;
    const Host* host = nullptr;  // the chosen one, from the start on
    TraceFile trace;  // PCHOST_TRACE
    bool screenshot_tried = false;  // PCHOST_SCREENSHOT is written once

    // Recordings and the window's capture keys.
    Movie recording;                   // PCHOST_RECORD=FILE.gif
    bool recorded = false;             // it has ended with the graphics: one per run
    Movie capture;                     // started and stopped by Alt+Ctrl+F5
    bool shot_asked = false;           // Ctrl+F5: a screenshot at the next frame's end
    bool capture_toggle_asked = false;  // Alt+Ctrl+F5, likewise
    unsigned screenshot_number = 0;    // the last number a screenshot's name was tried with
    unsigned movie_number = 0;         // and a captured GIF's: each kind counts from 1
    bool left_captures_removed = false;  // what killed runs left under capture names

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
