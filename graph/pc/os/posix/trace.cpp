// The trace's system calls on a POSIX system: the file through its descriptor.
#include "graph/pc/os/calls.hpp"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "graph/pc/base/quote.hpp"
#include "graph/pc/os/trace.hpp"

namespace pc::os_calls {

void CutTo(Handle out, long long size) { (void)ftruncate(int(out.raw), size); }

long long Offset(Handle out) { return lseek(int(out.raw), 0, SEEK_CUR); }

std::string TraceFailure(int error, const std::string& path)
{
    if (error == EAGAIN)
        return Quoted(path) + " took nothing for " + std::to_string(TraceStallMs / 1000) + " s: nobody reads it";
    if (error == EPIPE) return Quoted(path) + " lost its reader: nobody reads it any more";
    return "cannot write " + Quoted(path) + ": " + std::strerror(error);
}

}  // namespace pc::os_calls
