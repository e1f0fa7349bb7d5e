// Within os/: what the parts that are the same on every system (os/trace.cpp,
// os/files.cpp) and each system's own files (os/posix/, os/windows/) give
// each other. Nothing above os/ includes it.
#pragma once

#include <string>
#include <string_view>

#include "graph/pc/os/files.hpp"
#include "graph/pc/os/handle.hpp"

namespace pc::os_calls {

// --- each system's -----------------------------------------------------------

// Closes the file: 0, else the cause (an errno value). Async-signal-safe.
int Close(Handle out);
// Cuts the file to `size` bytes (a regular file; a pipe or a device keeps
// what it took). Async-signal-safe.
void CutTo(Handle out, long long size);
// The file's offset, -1 when it has none. Async-signal-safe.
long long Offset(Handle out);
// Why writing the trace `path` failed, one line, from the errno value `error`.
std::string TraceFailure(int error, const std::string& path);
// Creates a new temporary file for `path` (its name the target's and a
// temporary suffix, or none yet), never through a link, and registers it
// among those removed at exit.
bool MakeTemporary(PendingFile& file, const std::string& path, std::string& error);

// What is at `path` may be replaced by a file written there: nothing, or
// what the system allows (os/files.hpp); false with one line if not.
bool Replaceable(const std::string& path, std::string& error);
// CommitFile's steps. The file closed, with a name beside its target (false,
// the file abandoned, with one line if not); nothing when closed already by
// an earlier commit that found the name taken.
bool CloseTemporary(PendingFile& file, std::string& error);
// Then the temporary renamed to the target: over what is there with
// `replace`, else only if nothing has the name. 0 when in place (no longer
// among the temporaries removed at exit), else the cause (an errno value);
// nothing is abandoned.
int PutInPlace(PendingFile& file, bool replace);

// --- the same on every system (os/files.cpp) -----------------------------------

// Fails with "<what>: <the cause's text>" in `error` and the cause kept in
// errno, whatever cleaning up did to it.
bool Fail(std::string& error, const std::string& what, int cause);
// Whether `name` is a temporary file's, "<stem>.part-XXXXXX"; its stem in `stem`.
bool TemporaryName(std::string_view name, std::string_view& stem);

}  // namespace pc::os_calls
