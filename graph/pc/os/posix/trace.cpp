// The trace's system calls on a POSIX system: the file through its descriptor.
#include "graph/pc/os/trace_calls.hpp"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "graph/pc/base/quote.hpp"

namespace pc::trace_calls {

void CutTo(Handle out, long long size) { (void)ftruncate(int(out.raw), size); }

long long Offset(Handle out) { return lseek(int(out.raw), 0, SEEK_CUR); }

int Close(Handle out) { return close(int(out.raw)) == 0 ? 0 : errno; }

std::string Failure(int error, const std::string& path)
{
    if (error == EAGAIN)
        return Quoted(path) + " took nothing for " + std::to_string(TraceStallMs / 1000) + " s: nobody reads it";
    if (error == EPIPE) return Quoted(path) + " lost its reader: nobody reads it any more";
    return "cannot write " + Quoted(path) + ": " + std::strerror(error);
}

}  // namespace pc::trace_calls
