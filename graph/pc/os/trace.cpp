// The trace's buffer of whole lines, the same on every system; the calls
// into the system are each system's own (os/calls.hpp).
#include "graph/pc/os/trace.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "graph/pc/os/files.hpp"
#include "graph/pc/os/calls.hpp"
#include "graph/pc/os/write.hpp"

namespace pc {
namespace {

using namespace os_calls;

// After a write that failed once `in_file` bytes of the buffer were in the
// file: the file is cut back to the end of its last whole line (a regular
// file; a pipe or a device keeps what it took). Async-signal-safe.
void KeepWholeLines(TraceFile& t, long long in_file)
{
    long long keep = 0;
    for (long long i = in_file; i > 0; --i)
        if (t.buffer[i - 1] == '\n') {
            keep = i;
            break;
        }
    if (keep < in_file) CutTo(t.out, t.position + keep);
}

// Writes buffer[written, used); false on the first error.
bool Flush(TraceFile& t)
{
    const std::size_t want = std::size_t(t.used - t.written);
    if (want > 0) {
        t.writing = 1;
        const std::size_t n = WriteAll(t.out, t.buffer + t.written, want, TraceStallMs, &t.written);
        const int cause = errno;
        t.writing = 0;
        if (n < want) {
            t.error = cause;
            KeepWholeLines(t, t.written);
            return false;
        }
    }
    // `used` first: a handler never sees written > 0 with used 0 unwritten.
    const long long flushed = t.used;
    t.used = 0;
    t.written = 0;
    t.position = t.position + flushed;
    return true;
}

void Fail(TraceFile& t)
{
    (void)Close(t.out);
    t.out = {};
    t.used = 0;
    t.written = 0;
}

// Decimal digits of v into out; returns their count.
std::size_t Digits(unsigned long long v, char* out)
{
    char reversed[24];
    std::size_t n = 0;
    do reversed[n++] = char('0' + v % 10);
    while ((v /= 10) != 0);
    for (std::size_t i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
    return n;
}

}  // namespace

bool TraceOpen(TraceFile& t, const std::string& path, bool live, std::string& error)
{
    t.out = OpenOutput(path, error);
    t.live = live;
    t.error = 0;
    t.used = 0;
    t.written = 0;
    t.writing = 0;
    t.position = 0;
    return t.out.IsOpen();
}

bool TraceLine(TraceFile& t, std::uint64_t ms, const char* format, va_list args)
{
    if (!t.out.IsOpen()) return true;
    char line[512];
    int n = std::snprintf(line, sizeof line, "%llu ", static_cast<unsigned long long>(ms));
    const int text = std::vsnprintf(line + n, sizeof line - std::size_t(n) - 1, format, args);
    n = text < 0 ? n : std::min(n + text, int(sizeof line) - 2);  // an over-long line is cut, kept one line
    line[n++] = '\n';
    if (t.used + n > int(sizeof t.buffer) && !Flush(t)) {
        Fail(t);
        return false;
    }
    std::memcpy(t.buffer + t.used, line, std::size_t(n));
    std::atomic_signal_fence(std::memory_order_seq_cst);
    t.used = t.used + n;
    t.last_ms = ms;
    return true;
}

bool TraceAtPause(TraceFile& t)
{
    if (!t.out.IsOpen() || !t.live || Flush(t)) return true;
    Fail(t);
    return false;
}

bool TraceClose(TraceFile& t)
{
    if (!t.out.IsOpen()) return true;
    const bool flushed = Flush(t);
    const int closed = Close(t.out);
    if (flushed && closed != 0) t.error = closed;
    t.out = {};
    t.used = 0;
    t.written = 0;
    return flushed && closed == 0;
}

std::string TraceFailure(const TraceFile& t, const std::string& path)
{
    return os_calls::TraceFailure(t.error, path);
}

void TraceEndFromSignal(TraceFile& t, int signo)
{
    if (!t.out.IsOpen()) return;
    const int used = t.used;
    int from = std::min(int(t.written), used);
    if (t.writing) {
        // Interrupted inside write(2): the file's offset tells how far it got.
        const long long at = Offset(t.out);
        if (at >= 0 && at - t.position > from) from = int(std::min<long long>(used, at - t.position));
    }
    char last[64];
    std::size_t n = Digits(t.last_ms, last);
    const char middle[] = " quit signal ";
    std::memcpy(last + n, middle, sizeof middle - 1);
    n += sizeof middle - 1;
    n += Digits((unsigned long long)signo, last + n);
    const char end[] = " at once\n";
    std::memcpy(last + n, end, sizeof end - 1);
    n += sizeof end - 1;
    const std::size_t rest = std::size_t(used - from);
    const std::size_t done = WriteAll(t.out, t.buffer + from, rest, TraceStallInSignalMs);
    if (done < rest) KeepWholeLines(t, from + (long long)done);
    else if (WriteAll(t.out, last, n, TraceStallInSignalMs) < n) CutTo(t.out, t.position + used);
    (void)Close(t.out);
    t.out = {};
}

}  // namespace pc
