// Writing all of a buffer to an open file: the one loop every writer of the
// host layer uses (files, the trace, the terminal, the GIF writer).
#pragma once

#include <csignal>
#include <cstddef>

#include "graph/pc/os/handle.hpp"

namespace pc {

// Writes `size` bytes of `data` to `out`, retrying short writes and EINTR.
// A file that would block (opened non-blocking) is waited for, at most
// `stall_ms` without progress (-1: as long as it takes). Returns the bytes
// written; fewer than `size` means it failed, the cause in errno (EAGAIN
// for a stall, EIO for a write that took nothing). `*progress`, if given,
// grows after every write, for a signal handler that must know how far it
// got. Async-signal-safe.
std::size_t WriteAll(Handle out, const void* data, std::size_t size, int stall_ms = -1,
                     volatile std::sig_atomic_t* progress = nullptr);

}  // namespace pc
