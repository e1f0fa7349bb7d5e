// Writing all of a buffer to a descriptor: the one loop every writer of the
// host layer uses (files, the trace, the terminal, the GIF writer).
#pragma once

#include <csignal>
#include <cstddef>

namespace pc {

// Writes `size` bytes of `data` to `fd`, retrying short writes and EINTR.
// A descriptor that would block (O_NONBLOCK) is waited for with poll, at
// most `stall_ms` without progress (-1: as long as it takes). Returns the
// bytes written; fewer than `size` means it failed, the cause in errno
// (EAGAIN for a stall, EIO for a write that took nothing). `*progress`, if
// given, grows after every write, for a signal handler that must know how
// far it got. Async-signal-safe.
std::size_t WriteAll(int fd, const void* data, std::size_t size, int stall_ms = -1,
                     volatile std::sig_atomic_t* progress = nullptr);

}  // namespace pc
