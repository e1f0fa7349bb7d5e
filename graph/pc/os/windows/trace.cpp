// The trace's system calls on Windows: the file through its handle. The
// console's handler, on a thread of its own, writes out the rest at a second
// Ctrl+C (TraceEndFromSignal).
#include "graph/pc/os/calls.hpp"

#include <cerrno>
#include <cstring>
#include <windows.h>

#include "graph/pc/base/quote.hpp"
#include "graph/pc/os/trace.hpp"

namespace pc::os_calls {

void CutTo(Handle out, long long size)
{
    LARGE_INTEGER at;
    at.QuadPart = size;
    const HANDLE file = HANDLE(out.raw);
    if (GetFileType(file) == FILE_TYPE_DISK && SetFilePointerEx(file, at, nullptr, FILE_BEGIN)) SetEndOfFile(file);
}

long long Offset(Handle out)
{
    LARGE_INTEGER zero{}, at{};
    return SetFilePointerEx(HANDLE(out.raw), zero, &at, FILE_CURRENT) ? at.QuadPart : -1;
}

// A pipe whose reader left is EPIPE here too, said as the system says it.
std::string TraceFailure(int error, const std::string& path)
{
    if (error == EAGAIN)
        return Quoted(path) + " took nothing for " + std::to_string(TraceStallMs / 1000) + " s: nobody reads it";
    return "cannot write " + Quoted(path) + ": " + std::strerror(error);
}

}  // namespace pc::os_calls
