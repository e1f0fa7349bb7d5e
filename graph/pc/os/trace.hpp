// The trace of PC events (PCHOST_TRACE): lines "<ms> <event>", gathered in a
// buffer of whole lines and written with write(2), so that the file only
// ever holds whole lines and a signal handler can write out the rest.
#pragma once

#include <csignal>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

namespace pc {

struct TraceFile {
    int fd = -1;
    bool live = false;  // a real-time host: the lines go out at each pause
    int error = 0;      // errno of the write that failed, once one has
    std::uint64_t last_ms = 0;
    // buffer[written, used) is still to be written; `position` bytes are in
    // the file before it. A signal handler reads these between two lines.
    volatile std::sig_atomic_t used = 0, written = 0, writing = 0;
    volatile long long position = 0;
    char buffer[1 << 16];
};

// Creates or empties `path`; false with the reason in errno.
bool TraceOpen(TraceFile& trace, const std::string& path, bool live);
// Adds the line "<ms> <text>"; false, and the file closed, when it cannot
// be written (trace.error says why). Does nothing when no file is open.
bool TraceLine(TraceFile& trace, std::uint64_t ms, const char* format, va_list args);
// A pause: in a live trace, every line so far goes to the file now.
bool TraceAtPause(TraceFile& trace);
// Writes every line and closes the file; false if a write failed.
bool TraceClose(TraceFile& trace);
// From a signal handler (async-signal-safe): writes the lines gathered, a
// last line "<ms> quit signal <signo> at once", and closes the file.
void TraceEndFromSignal(TraceFile& trace, int signo);

}  // namespace pc
