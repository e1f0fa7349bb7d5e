// os/: every call the layer makes into the system (files, the trace, the
// write loop, the clock, the process's life and signals, the terminal),
// one floor above base/, whose headers alone it includes. Its interfaces
// pass no descriptor of the system's (Handle is opaque); the POSIX
// implementation is os/posix/, and another system's would sit beside it,
// chosen by graph/pc/CMakeLists.txt.
//
// Files the host layer writes: pictures whole, recordings as they go. Every
// file is written to a temporary file of its own in the target's folder,
// made exclusively under an unpredictable name, and renamed into place, so a
// reader sees the old file or the whole new one, a link planted in the folder
// is never followed, and no half-written file is ever left under the name.
// A temporary file still open is removed on every way out of the program:
// errors, exit, and the signal handler (RemoveTemporaries).
//
// On failure, each call returns false with one line in `error` and leaves
// the cause in errno: EEXIST when the name was taken and replacing was not
// allowed, EISDIR or EINVAL when the target is not a regular file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "graph/pc/os/handle.hpp"

namespace pc {

// The temporary file's name is the target's plus this many characters.
inline constexpr std::size_t TemporarySuffixLength = 12;  // ".part-" and 6 random characters

// A file being written: `out` is open for writing until it is committed or
// abandoned; nothing is seen under `path` before CommitFile.
struct PendingFile {
    Handle out;
    std::string path;       // the target
    std::string temporary;  // where it is written meanwhile; empty while it has no name
    int slot = -1;          // its entry among the temporaries removed at exit
};

// Starts writing `path`. The target, if it exists, must be a regular file or
// a symbolic link (replaced as a link: what it points to is never written).
bool BeginFile(const std::string& path, PendingFile& file, std::string& error);
// Closes the file and puts it in place: over the target when `replace`, else
// only if nothing has the name. On failure the file is abandoned, but for
// EEXIST: then it stays pending, to be committed under another `path` or
// abandoned.
bool CommitFile(PendingFile& file, bool replace, std::string& error);
// Closes and removes the temporary file; nothing is left of it.
void AbandonFile(PendingFile& file);

// Replaces `path` with `size` bytes of `data`, in one step.
bool WriteFileReplacing(const std::string& path, const void* data, std::size_t size, std::string& error);
// Writes `size` bytes of `data` to a new file `path`; fails (EEXIST) if
// anything has that name, and never leaves it half-written.
bool WriteFileNew(const std::string& path, const void* data, std::size_t size, std::string& error);

// Checks that files can be written at `path` as BeginFile writes them: the
// name fits with the temporary suffix, the target is absent, a regular file
// or a link, and a temporary file can be made (and is removed) in the folder.
bool CanWriteFile(const std::string& path, std::string& error);

// The characters that separate the folders of a path: "/", and on Windows "\\" too.
extern const char* const PathSeparators;
// The folder of `path` ("." for a bare name) and its last component.
std::string FolderOf(const std::string& path);
std::string BaseNameOf(const std::string& path);

// Where the system has no nameless files (O_TMPFILE), a temporary file has
// its name from the start, and a killed run leaves it behind. Each one is
// locked while it is written; at start, the temporaries of a run's targets
// that no process holds are removed: in `folder`, every regular file named
// "<stem>.part-XXXXXX" whose stem `ours` accepts.
void RemoveLeftTemporaries(const std::string& folder, const std::function<bool(std::string_view stem)>& ours);
// Checks that a new file can be made in `folder` (made and removed again).
bool CanMakeFileIn(const std::string& folder, std::string& error);

// An output written in place, as it goes (the trace, a statistics file):
// created or emptied, never through a link in its last component (a link is
// refused, naming it), a FIFO only if a reader has it open (else refused at
// once rather than waited for). Returns the file, non-blocking so that no
// write waits for long (WriteAll's stall limit), or none open with one line
// in `error`.
Handle OpenOutput(const std::string& path, std::string& error);
inline constexpr int OutputStallMs = 5000;
// Writes `text` to `path` opened as OpenOutput opens it, and closes it;
// false with one line in `error` if any of it fails.
bool WriteOutput(const std::string& path, std::string_view text, std::string& error);

// Checks, before the run, that `path` can be such an output: any file or
// device but a folder or a link, or a new file in a folder where one can be
// made; its name may be as long as the system allows. False with one line.
bool CanWriteOutput(const std::string& path, std::string& error);

// Folders: made one at a time (0 when made, else the cause: EEXIST when
// something has the name), and removed again once empty.
int MakeFolder(const char* path);
void RemoveFolder(const std::string& path);
// Whether `path` is a folder, or leads to one through links.
bool IsFolder(const std::string& path);
// Which folder `path` is, as its file system knows it, whatever links or
// ".." led there; none when it cannot be looked at.
struct FolderId {
    std::uint64_t device = 0, node = 0;
    bool operator==(const FolderId&) const = default;
};
std::optional<FolderId> FolderIdOf(const std::string& path);

// For tests only: the nameless temporary file fails, as where the system or
// the file system does not have it.
extern bool nameless_files_fail_for_test;

// Removes every temporary file still open (they stay open, to be abandoned):
// at exit, and from a signal handler, since it is async-signal-safe.
void RemoveTemporaries();

}  // namespace pc
