// Writing all of a buffer on Windows: WriteFile, whose writes to files,
// pipes and the console block until done or failed (no stall to wait for).
#include "graph/pc/os/write.hpp"

#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "graph/pc/os/windows/wide.hpp"

namespace pc {

std::size_t WriteAll(Handle out, const void* data, std::size_t size, int, volatile std::sig_atomic_t* progress)
{
    const char* p = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const DWORD chunk = DWORD(std::min<std::size_t>(size - done, 1u << 30));
        DWORD w = 0;
        if (!WriteFile(HANDLE(out.raw), p + done, chunk, &w, nullptr)) {
            errno = ErrnoOf(GetLastError());
            return done;
        }
        if (w == 0) {
            errno = EIO;
            return done;
        }
        done += w;
        if (progress) *progress = *progress + std::sig_atomic_t(w);
    }
    return done;
}

}  // namespace pc
