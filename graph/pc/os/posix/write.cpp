/*
 * Writes a whole buffer to a descriptor through partial writes, interruptions and a full pipe,
 * giving up once no byte has gone through for stall_ms (negative: no limit).
 */
#include "graph/pc/os/write.hpp"

#include <cerrno>
#include <ctime>
#include <poll.h>
#include <unistd.h>

namespace pc {
namespace {

long long NowMs()
{
    // Monotonic, so setting the wall clock neither shortens nor lengthens a stall.
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

std::size_t WriteAll(Handle out_file, const void* data, std::size_t size, int stall_ms, volatile std::sig_atomic_t* progress)
{
    const int fd = int(out_file.raw);
    const char* p = static_cast<const char*>(data);
    std::size_t done = 0;
    long long deadline = -1;  // while stalled: when to give up
    while (done < size) {
        const ssize_t w = write(fd, p + done, size - done);
        if (w > 0) {
            done += std::size_t(w);
            if (progress) *progress = *progress + std::sig_atomic_t(w);
            deadline = -1;
            continue;
        }
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const long long now = NowMs();
            // The first refusal sets the deadline and later ones keep it: with stall_ms 100 at
            // 5000 it is 5100, until a write that takes bytes clears it.
            if (stall_ms >= 0 && deadline < 0) deadline = now + stall_ms;
            if (stall_ms >= 0 && now >= deadline) {
                errno = EAGAIN;
                return done;
            }
            pollfd out{fd, POLLOUT, 0};
            const int waited = poll(&out, 1, stall_ms < 0 ? -1 : int(deadline - now));
            if (waited < 0 && errno != EINTR) return done;
            continue;  // ready, interrupted or timed out: the next write tells
        }
        // A write that returns 0 sets no errno, so the caller is given one.
        if (w == 0) errno = EIO;
        return done;
    }
    return done;
}

}  // namespace pc
