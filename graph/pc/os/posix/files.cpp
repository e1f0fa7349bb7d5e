/*
 * Carries a file from a temporary in the target's folder to its final name, and opens outputs that
 * are written in place. BeginFile checks the name and makes the temporary, CommitFile closes it,
 * names it if it has no name yet, and moves it to the target, and AbandonFile undoes what was
 * begun. A temporary with a name holds an entry in a shared table from before the name exists
 * until it is renamed or removed, so RemoveTemporaries can find it even from a signal handler. A
 * nameless one needs no entry, as the system frees it once closed.
 */
#include "graph/pc/os/files.hpp"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <vector>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "graph/pc/base/quote.hpp"
#include "graph/pc/os/calls.hpp"
#include "graph/pc/os/write.hpp"

namespace pc {
namespace {

// The temporary files still open, by name, for the signal handler: a fixed
// table filled in advance, since a handler may not allocate. A slot is free
// (0), being filled (1), or names a file to remove (2).
constexpr int Slots = 16;
// `name` may be read only while `state` is 2. It is a fixed array because a std::string could be
// reallocating when the signal comes.
struct Slot {
    std::atomic<int> state{0};
    char name[PATH_MAX];
};
Slot slots[Slots];
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the table");

// Gives the entry's index, or -1 when all 16 are taken. The name and its closing null must fit in
// PATH_MAX.
int Claim(const std::string& name)
{
    for (int i = 0; i < Slots; ++i) {
        int expected = 0;
        // The exchange from 0 to 1 lets just one caller have the slot, even with several threads.
        if (!slots[i].state.compare_exchange_strong(expected, 1)) continue;
        std::memcpy(slots[i].name, name.c_str(), name.size() + 1);
        // Set only after the copy is complete, so the handler never removes a half-written name.
        slots[i].state.store(2);
        return i;
    }
    return -1;
}

// Resetting the caller's index makes a second release harmless: it cannot free an entry that
// someone else has claimed since.
void Release(int& slot)
{
    if (slot >= 0) slots[slot].state.store(0);
    slot = -1;
}

}  // namespace

bool nameless_files_fail_for_test = false;
const char* const PathSeparators = "/";

// "a/b" gives "a", "/b" gives "/" rather than an empty string, and "b" gives ".".
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// "a/b" gives "b"; a path that ends in a slash gives an empty name.
std::string BaseNameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

namespace {

using namespace os_calls;

std::string Folder(const std::string& path) { return FolderOf(path); }
std::string BaseName(const std::string& path) { return BaseNameOf(path); }

}  // namespace

// Nothing, a regular file or a link.
bool os_calls::Replaceable(const std::string& path, std::string& error)
{
    // lstat looks at a link itself, not at what it leads to, because the rename replaces the link.
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return true;
        return Fail(error, "cannot write " + Quoted(path), errno);
    }
    if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) return true;
    const char* kind = S_ISDIR(st.st_mode) ? "a folder" : S_ISFIFO(st.st_mode) ? "a FIFO"
                       : S_ISSOCK(st.st_mode)                                  ? "a socket"
                                                                               : "a device";
    error = Quoted(path) + " is " + kind + ", not a regular file; name a file";
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return false;
}

namespace {

// Six characters no one can guess, from the kernel's random source, or
// from the clock should it be unavailable.
void RandomName(char* out)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[6];
    if (getentropy(bytes, sizeof bytes) != 0) {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        unsigned long long v = (unsigned long long)t.tv_nsec * 2654435761ULL ^ (unsigned long long)getpid() << 32;
        for (unsigned char& b : bytes) b = (unsigned char)(v >>= 5);
    }
    // The size less its closing null is 62, so a byte of 255 picks 255 % 62 = 7, the letter "h".
    for (int i = 0; i < 6; ++i) out[i] = letters[bytes[i] % (sizeof letters - 1)];
}

}  // namespace

// Where the system can, the file has no name at all until it is committed
// (O_TMPFILE), so that not even a killed process leaves it behind.
bool os_calls::MakeTemporary(PendingFile& file, const std::string& path, std::string& error)
{
    file.path = path;
#ifdef O_TMPFILE
    // O_TMPFILE opens the folder, not the target. If that fails for whatever reason, the loop
    // below tries a file with a name.
    file.out.raw = nameless_files_fail_for_test ? -1 : open(Folder(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (file.out.raw >= 0) {
        (void)flock(int(file.out.raw), LOCK_EX | LOCK_NB);  // held under the name it may get
        // An empty name tells CloseTemporary that the file must still be given one; its slot stays
        // -1 until then.
        file.temporary.clear();
        return true;
    }
#endif
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[] = ".part-XXXXXX";
        static_assert(sizeof suffix - 1 == TemporarySuffixLength);
        RandomName(suffix + 6);
        file.temporary = path + suffix;
        // Claimed before the file is created, so that a signal arriving in between cannot leave a
        // file the table does not know.
        file.slot = Claim(file.temporary);
        if (file.slot < 0) return Fail(error, "cannot write " + Quoted(path) + ": too many files at once", EMFILE);
        // O_EXCL makes the open fail if anything has the name, a link included, so an existing
        // file is never opened or emptied.
        file.out.raw = open(file.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
        if (file.out.raw >= 0) {
            (void)flock(int(file.out.raw), LOCK_EX | LOCK_NB);  // new: no one else has it; held while we live
            return true;
        }
        const int cause = errno;
        // The name is not ours, so it must leave the table before the next attempt or the return.
        // Only a name already taken is worth another try.
        Release(file.slot);
        if (cause != EEXIST)
            return Fail(error, "cannot make a file in the folder " + Quoted(Folder(path)), cause);
    }
    return Fail(error, "cannot make a file in the folder " + Quoted(Folder(path)), EEXIST);
}

bool BeginFile(const std::string& path, PendingFile& file, std::string& error)
{
    file = PendingFile{};
    if (path.empty() || path.back() == '/') return Fail(error, Quoted(path) + " is not a file name", EINVAL);
    // The suffix counts because the temporary's name is the longer one: with a NAME_MAX of 255,
    // the last component may have 243 characters. PATH_MAX includes the closing null, hence the >=
    // there.
    if (BaseName(path).size() + TemporarySuffixLength > NAME_MAX || path.size() + TemporarySuffixLength >= PATH_MAX)
        return Fail(error, "the name " + Quoted(path) + " is too long (with the temporary file's suffix)",
                    ENAMETOOLONG);
    return Replaceable(path, error) && MakeTemporary(file, path, error);
}

namespace {

// Gives an unnamed file its temporary name, beside the target.
bool NameTemporary(PendingFile& file, std::string& error)
{
    // The open file has no path of its own, so it is linked through its entry in /proc;
    // AT_SYMLINK_FOLLOW makes linkat link the file itself instead of that entry.
    const std::string self = "/proc/self/fd/" + std::to_string(file.out.raw);
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[] = ".part-XXXXXX";
        RandomName(suffix + 6);
        file.temporary = file.path + suffix;
        file.slot = Claim(file.temporary);
        if (file.slot < 0) break;
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, file.temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
        const int cause = errno;
        Release(file.slot);
        file.temporary.clear();
        if (cause != EEXIST) {
            // Closing is enough to discard the data, since no name leads to it.
            close(int(file.out.raw));
            file.out.raw = -1;
            return Fail(error, "cannot write " + Quoted(file.path), cause);
        }
    }
    file.temporary.clear();
    close(int(file.out.raw));
    file.out.raw = -1;
    return Fail(error, "cannot write " + Quoted(file.path), EEXIST);
}

}  // namespace

bool os_calls::CloseTemporary(PendingFile& file, std::string& error)
{
    // NameTemporary has closed the file itself when it fails, so nothing is left to abandon.
    if (file.temporary.empty() && !NameTemporary(file, error)) return false;
    // Closed already when an earlier commit found the name taken.
    const int closed = file.out.raw >= 0 ? close(int(file.out.raw)) : 0;
    const int close_cause = errno;
    // Marked closed even if close failed: the number may soon belong to another file, which a
    // second close would hit.
    file.out.raw = -1;
    if (closed == 0) return true;
    AbandonFile(file);
    return Fail(error, "cannot write " + Quoted(file.path), close_cause);
}

int os_calls::PutInPlace(PendingFile& file, bool replace)
{
    int placed = -1;
    if (replace) {
        // Both names are in one folder, hence on one file system, where rename replaces the target
        // in a single step.
        placed = rename(file.temporary.c_str(), file.path.c_str());
    } else {
        // Only if the name is free, in one step: renameat2 where the file
        // system has it, else a second link to the file.
        errno = ENOSYS;
#ifdef RENAME_NOREPLACE
        placed = renameat2(AT_FDCWD, file.temporary.c_str(), AT_FDCWD, file.path.c_str(), RENAME_NOREPLACE);
#endif
        // The errno set beforehand also leads here when RENAME_NOREPLACE is not defined. link,
        // too, fails with EEXIST if the name is taken, so nothing is overwritten.
        if (placed != 0 && (errno == EINVAL || errno == ENOSYS)) {
            placed = link(file.temporary.c_str(), file.path.c_str());
            if (placed == 0) unlink(file.temporary.c_str());
        }
    }
    // The slot is kept, so the temporary is still removed at exit unless the caller commits or
    // abandons it first.
    if (placed != 0) return errno;
    Release(file.slot);
    return 0;
}

// The slot, not the name, tells whether there is a file to remove: after a commit or an earlier
// abandon it is -1, and a further call does nothing.
void AbandonFile(PendingFile& file)
{
    if (file.out.raw >= 0) close(int(file.out.raw));
    file.out.raw = -1;
    if (file.slot >= 0) unlink(file.temporary.c_str());
    Release(file.slot);
}

// A file's writer keeps it locked while it is open, so getting the lock without waiting shows that
// no one is writing it. A folder that cannot be opened is passed over silently.
void RemoveLeftTemporaries(const std::string& folder, const std::function<bool(std::string_view stem)>& ours)
{
    DIR* d = opendir(folder.c_str());
    if (!d) return;
    // Names are gathered first, so that the folder is not changed while it is being read.
    std::vector<std::string> left;
    while (const dirent* e = readdir(d)) {
        std::string_view stem;
        if (TemporaryName(e->d_name, stem) && ours(stem)) left.push_back(folder + "/" + e->d_name);
    }
    closedir(d);
    for (const std::string& path : left) {
        // O_NONBLOCK keeps a FIFO with a matching name from holding up the start; the fstat below
        // then rules it out.
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) continue;
        struct stat st {};
        // Unlocked: the run that wrote it is gone.
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) unlink(path.c_str());
        close(fd);
    }
}

Handle OpenOutput(const std::string& path, std::string& error)
{
    // With O_NONBLOCK, opening a FIFO that has no reader fails with ENXIO at once. An existing
    // regular file is emptied here, before anything is written.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0) return {fd};
    const int cause = errno;
    struct stat st {};
    // ELOOP can also come from links among the folders, so the last component is looked at before
    // the message calls it a link.
    const bool known = lstat(path.c_str(), &st) == 0;
    if (cause == ELOOP && known && S_ISLNK(st.st_mode))
        error = Quoted(path) + " is a symbolic link; name the file itself";
    else if (cause == ENXIO && known && S_ISFIFO(st.st_mode))
        error = Quoted(path) + " is a FIFO that nobody reads; start its reader first";
    else if (cause == EISDIR)
        error = Quoted(path) + " is a folder; name a file";
    else
        error = "cannot write " + Quoted(path) + ": " + std::strerror(cause);
    errno = cause;
    return {};
}

bool CanWriteOutput(const std::string& path, std::string& error)
{
    struct stat st {};
    const bool exists = lstat(path.c_str(), &st) == 0;
    // Meaningful only when lstat failed; ENOENT then means that the name is free.
    const int cause = errno;
    if (path.back() == '/' || (exists && S_ISDIR(st.st_mode))) {
        error = Quoted(path) + " is a folder; name a file";
        return false;
    }
    // No room is needed for a temporary suffix, as such an output is opened under its own name.
    if (BaseNameOf(path).size() > NAME_MAX || path.size() >= PATH_MAX) {
        error = "the name " + Quoted(path) + " is too long";
        return false;
    }
    if (exists && S_ISLNK(st.st_mode)) {
        error = Quoted(path) + " is a symbolic link; name the file itself";
        return false;
    }
    if (exists) {
        // access asks for permission without opening, so the check neither empties the file nor
        // disturbs a device or FIFO.
        if (access(path.c_str(), W_OK) == 0) return true;
        error = Quoted(path) + " cannot be written";
        return false;
    }
    if (cause != ENOENT) {
        error = "cannot write " + Quoted(path) + ": " + std::strerror(cause);
        return false;
    }
    return CanMakeFileIn(FolderOf(path), error);
}

int os_calls::Close(Handle out) { return close(int(out.raw)) == 0 ? 0 : errno; }

int MakeFolder(const char* path) { return mkdir(path, 0777) == 0 ? 0 : errno; }

// rmdir refuses a folder that still holds something, so contents are never lost; the result is
// ignored.
void RemoveFolder(const std::string& path) { rmdir(path.c_str()); }

bool IsFolder(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// stat follows links, so two paths that lead to the same folder compare equal.
std::optional<FolderId> FolderIdOf(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return std::nullopt;
    return FolderId{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
}

// Uses only lock-free atomics and unlink, as a handler must. Slots are not freed, and a name that
// is already gone just makes unlink fail.
void RemoveTemporaries()
{
    for (Slot& slot : slots)
        if (slot.state.load() == 2) unlink(slot.name);
}

}  // namespace pc
