#include "graph/pc/os/trace.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace pc {
namespace {

// Writes buffer[written, used); false on the first error.
bool Flush(TraceFile& t)
{
    while (t.written < t.used) {
        t.writing = 1;
        const ssize_t w = write(t.fd, t.buffer + t.written, std::size_t(t.used - t.written));
        const int cause = errno;
        if (w > 0) {
            t.position = t.position + w;
            t.written = t.written + int(w);
        }
        t.writing = 0;
        if (w < 0 && cause == EINTR) continue;
        if (w <= 0) {
            t.error = w == 0 ? EIO : cause;
            return false;
        }
    }
    t.used = 0;  // before `written`: a handler never sees written > 0 with used 0 unwritten
    t.written = 0;
    return true;
}

void Fail(TraceFile& t)
{
    close(t.fd);
    t.fd = -1;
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

bool TraceOpen(TraceFile& t, const std::string& path, bool live)
{
    t.fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    t.live = live;
    t.error = 0;
    t.used = 0;
    t.written = 0;
    t.writing = 0;
    t.position = 0;
    return t.fd >= 0;
}

bool TraceLine(TraceFile& t, std::uint64_t ms, const char* format, va_list args)
{
    if (t.fd < 0) return true;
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
    if (t.fd < 0 || !t.live || Flush(t)) return true;
    Fail(t);
    return false;
}

bool TraceClose(TraceFile& t)
{
    if (t.fd < 0) return true;
    const bool flushed = Flush(t);
    const int closed = close(t.fd);
    if (flushed && closed != 0) t.error = errno;
    t.fd = -1;
    t.used = 0;
    t.written = 0;
    return flushed && closed == 0;
}

void TraceEndFromSignal(TraceFile& t, int signo)
{
    if (t.fd < 0) return;
    const int used = t.used;
    const int written = t.written;
    int from = std::min(written, used);
    if (t.writing) {
        // Interrupted inside write(2): the file's offset tells how far it got.
        const off_t at = lseek(t.fd, 0, SEEK_CUR);
        if (at > t.position) from = int(std::min<long long>(used, from + (at - t.position)));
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
    for (const auto& [p, size] : {std::pair<const char*, std::size_t>{t.buffer + from, std::size_t(used - from)},
                                  {last, n}})
        for (std::size_t done = 0; done < size;) {
            const ssize_t w = write(t.fd, p + done, size - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) break;
            done += std::size_t(w);
        }
    close(t.fd);
    t.fd = -1;
}

}  // namespace pc
