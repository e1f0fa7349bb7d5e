// Files written whole and outputs written in place: what is the same on every
// system, over each system's own calls (os/posix/files.cpp, os/windows/files.cpp).
#include "graph/pc/os/files.hpp"

#include <cerrno>
#include <cstring>

#include "graph/pc/base/quote.hpp"
#include "graph/pc/os/calls.hpp"
#include "graph/pc/os/write.hpp"

namespace pc {

// Building the message may itself change errno, so the cause is stored only afterwards; callers
// can then return this call's result directly.
bool os_calls::Fail(std::string& error, const std::string& what, int cause)
{
    error = what + ": " + std::strerror(cause);
    errno = cause;
    return false;
}

// The suffix is matched from the end, and a name no longer than the suffix is refused, so a stem
// is never empty: "a.part-Xy12Z9" has 13 characters and gives "a", while ".part-Xy12Z9" has 12 and
// is no match. On false, `stem` is left as it was.
bool os_calls::TemporaryName(std::string_view name, std::string_view& stem)
{
    constexpr std::string_view TemporaryMark = ".part-";
    if (name.size() <= TemporarySuffixLength) return false;
    const std::string_view suffix = name.substr(name.size() - TemporarySuffixLength);
    if (suffix.substr(0, TemporaryMark.size()) != TemporaryMark) return false;
    for (const char c : suffix.substr(TemporaryMark.size()))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    stem = name.substr(0, name.size() - TemporarySuffixLength);
    return true;
}

namespace {

using namespace os_calls;

// Every failure leaves nothing pending: the file is abandoned here or was already by the step that
// failed. A short count from WriteAll is a failure, with its cause in errno.
bool WriteWhole(const std::string& path, const void* data, std::size_t size, bool replace, std::string& error)
{
    PendingFile file;
    if (!BeginFile(path, file, error)) return false;
    if (WriteAll(file.out, data, size) < size) {
        const int cause = errno;
        AbandonFile(file);
        return Fail(error, "cannot write " + Quoted(path), cause);
    }
    if (CommitFile(file, replace, error)) return true;
    const int cause = errno;
    // After CommitFile's other failures this does nothing, since the file is already closed and
    // its slot given up.
    AbandonFile(file);  // the name was taken
    errno = cause;
    return false;
}

}  // namespace

bool CommitFile(PendingFile& file, bool replace, std::string& error)
{
    if (!CloseTemporary(file, error)) return false;
    // BeginFile looked at the target already, but a folder or a FIFO may have taken the name while
    // the data was being written.
    if (replace && !Replaceable(file.path, error)) {
        const int cause = errno;
        AbandonFile(file);
        errno = cause;
        return false;
    }
    const int cause = PutInPlace(file, replace);
    if (cause == 0) return true;
    const std::string name = Quoted(file.path);
    if (!replace && cause == EEXIST) return Fail(error, name + " exists already", cause);  // still pending
    AbandonFile(file);
    return Fail(error, "cannot write " + name, cause);
}

bool WriteFileReplacing(const std::string& path, const void* data, std::size_t size, std::string& error)
{
    return WriteWhole(path, data, size, true, error);
}

bool WriteFileNew(const std::string& path, const void* data, std::size_t size, std::string& error)
{
    return WriteWhole(path, data, size, false, error);
}

// A trial of BeginFile alone: no data is written and the target is left untouched.
bool CanWriteFile(const std::string& path, std::string& error)
{
    PendingFile probe;
    if (!BeginFile(path, probe, error)) return false;
    AbandonFile(probe);
    return true;
}

bool CanMakeFileIn(const std::string& folder, std::string& error)
{
    PendingFile probe;
    // "probe" only starts the temporary's name; nothing called that is looked for or created.
    if (!MakeTemporary(probe, folder + "/probe", error)) return false;
    AbandonFile(probe);
    return true;
}

bool WriteOutput(const std::string& path, std::string_view text, std::string& error)
{
    const Handle out = OpenOutput(path, error);
    if (!out.IsOpen()) return false;
    const bool written = WriteAll(out, text.data(), text.size(), OutputStallMs) == text.size();
    // Read before Close, which may overwrite it; the message prefers the write's cause and gives
    // the close's only when the whole text was written.
    const int cause = errno;
    const int closed = Close(out);
    if (written && closed == 0) return true;
    error = "cannot write " + Quoted(path) + ": " + std::strerror(written ? closed : cause);
    return false;
}

}  // namespace pc
