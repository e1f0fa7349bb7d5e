// The trace of PC events (PCHOST_TRACE): lines "<ms> <event>", gathered in a
// buffer of whole lines and written straight to the file, so that the file only
// ever holds whole lines (a write that fails part way is cut back to the
// last line end) and a signal handler can write out the rest. The file is
// opened as OpenOutput opens (no link followed, a FIFO only with a reader),
// and no write waits long: an output that takes nothing for a while fails.
#pragma once

#include <csignal>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

#include "graph/pc/os/files.hpp"

namespace pc {

// How long the program waits for a stalled trace (a pipe whose reader stops
// reading) before the run ends, and how long the handler of a second signal
// waits for it: that signal ends the run at once.
inline constexpr int TraceStallMs = OutputStallMs;
inline constexpr int TraceStallInSignalMs = 100;

struct TraceFile {
    Handle out;
    bool live = false;  // a real-time host: the lines go out at each pause
    int error = 0;      // errno of the write that failed, once one has
    std::uint64_t last_ms = 0;
    // buffer[written, used) is still to be written; `position` bytes are in
    // the file before buffer[0]. A signal handler reads these between two
    // lines, and `written` grows during a write.
    volatile std::sig_atomic_t used = 0, written = 0, writing = 0;
    volatile long long position = 0;
    char buffer[1 << 16];
};

// Creates or empties `path`; false with one line in `error`.
bool TraceOpen(TraceFile& trace, const std::string& path, bool live, std::string& error);
// Adds the line "<ms> <text>"; false, and the file closed, when it cannot
// be written (trace.error says why). Does nothing when no file is open.
bool TraceLine(TraceFile& trace, std::uint64_t ms, const char* format, va_list args);
// A pause: in a live trace, every line so far goes to the file now.
bool TraceAtPause(TraceFile& trace);
// Writes every line and closes the file; false if a write failed.
bool TraceClose(TraceFile& trace);
// Why writing `path` failed, one line, from trace.error.
std::string TraceFailure(const TraceFile& trace, const std::string& path);
// From a signal handler (async-signal-safe): writes the lines gathered, a
// last line "<ms> quit signal <signo> at once", and closes the file.
void TraceEndFromSignal(TraceFile& trace, int signo);

}  // namespace pc
