// Writing all of a buffer on Windows: the C runtime's descriptors, whose
// writes (files, pipes, the console) block until done or failed.
#include "graph/pc/os/write.hpp"

#include <io.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace pc {

std::size_t WriteAll(int fd, const void* data, std::size_t size, int, volatile std::sig_atomic_t* progress)
{
    const char* p = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const unsigned chunk = unsigned(std::min<std::size_t>(size - done, INT_MAX / 2));
        const int w = _write(fd, p + done, chunk);
        if (w > 0) {
            done += std::size_t(w);
            if (progress) *progress = *progress + std::sig_atomic_t(w);
            continue;
        }
        if (w < 0 && errno == EINTR) continue;
        if (w == 0) errno = ENOSPC;  // a file on a full disk takes nothing
        return done;
    }
    return done;
}

}  // namespace pc
