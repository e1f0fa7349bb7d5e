// The system calls of the trace (os/trace.cpp), one file of them a system:
// os/posix/trace.cpp, os/windows/trace.cpp. Each is async-signal-safe.
#pragma once

#include <string>

#include "graph/pc/os/trace.hpp"

namespace pc::trace_calls {

// Cuts the file to `size` bytes (a regular file; a pipe or a device keeps
// what it took).
void CutTo(Handle out, long long size);
// The file's offset, -1 when it has none.
long long Offset(Handle out);
// Closes the file: 0, else the cause (an errno value).
int Close(Handle out);
// Why writing `path` failed, one line, from the errno value `error`.
std::string Failure(int error, const std::string& path);

}  // namespace pc::trace_calls
