// Files written safely on Windows. A temporary file is made beside the
// target under an unpredictable name, exclusively (CREATE_NEW, never through
// a link), and marked to be deleted when its handle closes, so that even a
// killed run leaves nothing behind; only once it is whole is the mark taken
// off and the file put in place, ReplaceFileW over an existing target and
// MoveFileExW otherwise (without MOVEFILE_REPLACE_EXISTING when nothing
// may be replaced), so a reader sees the old file or the whole new one.
// Names are UTF-8 in the layer and UTF-16 in every call (the wide APIs).
#define _CRT_RAND_S
#include "graph/pc/os/files.hpp"

#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "graph/pc/base/quote.hpp"
#include "graph/pc/os/calls.hpp"
#include "graph/pc/os/windows/wide.hpp"
#include "graph/pc/os/write.hpp"

namespace pc {

bool nameless_files_fail_for_test = false;
const char* const PathSeparators = "/\\";


namespace {

using namespace os_calls;

constexpr std::size_t MostNameBytes = 255, MostPathBytes = 32767;

// The temporary files that have a name, to be removed at exit and from the
// console's handler, which may neither allocate nor wait: the wide names are
// made here, and the handler passes the table by when it is being changed.
constexpr int Slots = 16;
std::mutex slots_lock;
std::wstring slots[Slots];

int Claim(const std::string& name)
{
    std::wstring wide = Wide(name);
    std::lock_guard l(slots_lock);
    for (int i = 0; i < Slots; ++i)
        if (slots[i].empty()) {
            slots[i].swap(wide);
            return i;
        }
    return -1;
}

void Release(int& slot)
{
    if (slot >= 0) {
        std::wstring gone;
        std::lock_guard l(slots_lock);
        slots[slot].swap(gone);
    }
    slot = -1;
}

DWORD Attributes(const std::string& path) { return GetFileAttributesW(Wide(path).c_str()); }

bool Exists(const std::string& path) { return Attributes(path) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

bool os_calls::Replaceable(const std::string& path, std::string& error)
{
    const DWORD a = Attributes(path);
    if (a == INVALID_FILE_ATTRIBUTES) {
        const DWORD e = GetLastError();
        if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) return true;
        return Fail(error, "cannot write " + Quoted(path), ErrnoOf(e));
    }
    if (a & FILE_ATTRIBUTE_DIRECTORY) {
        error = Quoted(path) + " is a folder, not a regular file; name a file";
        errno = EISDIR;
        return false;
    }
    return true;
}

namespace {

void RandomName(char* out)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int i = 0; i < 6; ++i) {
        unsigned v = 0;
        if (rand_s(&v) != 0) v = unsigned(GetTickCount64() * 2654435761ULL >> (i * 5));
        out[i] = letters[v % (sizeof letters - 1)];
    }
}

// Deleted when its last handle closes, or kept: the disposition of a file
// opened with DELETE access.
bool DeleteOnClose(HANDLE h, bool del)
{
    FILE_DISPOSITION_INFO info{};
    info.DeleteFile = del;
    return SetFileInformationByHandle(h, FileDispositionInfo, &info, sizeof info);
}

}  // namespace

bool os_calls::MakeTemporary(PendingFile& file, const std::string& path, std::string& error)
{
    file.path = path;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[] = ".part-XXXXXX";
        static_assert(sizeof suffix - 1 == TemporarySuffixLength);
        RandomName(suffix + 6);
        file.temporary = path + suffix;
        file.slot = Claim(file.temporary);
        if (file.slot < 0) return Fail(error, "cannot write " + Quoted(path) + ": too many files at once", EMFILE);
        // No sharing: a run that starts meanwhile cannot remove it (RemoveLeftTemporaries).
        const HANDLE h = CreateFileW(Wide(file.temporary).c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            if (nameless_files_fail_for_test || !DeleteOnClose(h, true)) {
                // Without the mark, a killed run leaves the file: the next run's start removes it.
            }
            file.out.raw = std::intptr_t(h);
            return true;
        }
        const DWORD e = GetLastError();
        Release(file.slot);
        if (e != ERROR_FILE_EXISTS && e != ERROR_ALREADY_EXISTS)
            return Fail(error, "cannot make a file in the folder " + Quoted(FolderOf(path)), ErrnoOf(e));
    }
    return Fail(error, "cannot make a file in the folder " + Quoted(FolderOf(path)), EEXIST);
}

namespace {

std::size_t LastSeparator(const std::string& path) { return path.find_last_of(PathSeparators); }

}  // namespace

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = LastSeparator(path);
    if (slash == std::string::npos) return ".";
    if (slash == 0 || (slash == 2 && path[1] == ':')) return path.substr(0, slash + 1);
    return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path)
{
    const std::size_t slash = LastSeparator(path);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool BeginFile(const std::string& path, PendingFile& file, std::string& error)
{
    file = PendingFile{};
    if (path.empty() || std::strchr(PathSeparators, path.back()))
        return Fail(error, Quoted(path) + " is not a file name", EINVAL);
    if (BaseNameOf(path).size() + TemporarySuffixLength > MostNameBytes ||
        path.size() + TemporarySuffixLength > MostPathBytes)
        return Fail(error, "the name " + Quoted(path) + " is too long (with the temporary file's suffix)",
                    ENAMETOOLONG);
    return Replaceable(path, error) && MakeTemporary(file, path, error);
}

bool os_calls::CloseTemporary(PendingFile& file, std::string& error)
{
    if (!file.out.IsOpen()) return true;
    const HANDLE h = HANDLE(file.out.raw);
    const bool flushed = FlushFileBuffers(h);
    const DWORD flush_error = GetLastError();
    DeleteOnClose(h, false);
    const bool closed = CloseHandle(h);
    file.out = {};
    if (flushed && closed) return true;
    AbandonFile(file);
    return Fail(error, "cannot write " + Quoted(file.path), flushed ? EIO : ErrnoOf(flush_error));
}

int os_calls::PutInPlace(PendingFile& file, bool replace)
{
    const std::wstring from = Wide(file.temporary), to = Wide(file.path);
    bool placed;
    if (replace)
        placed = (Exists(file.path) &&
                  ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) ||
                 MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    else  // only if the name is free, in one step: a rename that replaces nothing
        placed = MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH);
    if (!placed) return ErrnoOf(GetLastError());
    Release(file.slot);
    return 0;
}

void AbandonFile(PendingFile& file)
{
    if (file.out.IsOpen()) CloseHandle(HANDLE(file.out.raw));  // marked: the system deletes it
    file.out = {};
    if (file.slot >= 0) DeleteFileW(Wide(file.temporary).c_str());
    Release(file.slot);
}

// A temporary that a running writer holds is open without sharing, so
// DeleteFileW fails on it: only those of runs that are gone are removed.
void RemoveLeftTemporaries(const std::string& folder, const std::function<bool(std::string_view stem)>& ours)
{
    WIN32_FIND_DATAW found;
    const HANDLE find = FindFirstFileW(Wide(folder + "/*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    std::vector<std::string> left;
    do {
        const std::string name = Utf8(found.cFileName);
        std::string_view stem;
        if (!(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) &&
            TemporaryName(name, stem) && ours(stem))
            left.push_back(folder + "/" + name);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    for (const std::string& path : left) DeleteFileW(Wide(path).c_str());
}

Handle OpenOutput(const std::string& path, std::string& error)
{
    const DWORD a = Attributes(path);
    if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT)) {
        error = Quoted(path) + " is a symbolic link; name the file itself";
        errno = ELOOP;
        return {};
    }
    if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY)) {
        error = Quoted(path) + " is a folder; name a file";
        errno = EISDIR;
        return {};
    }
    const HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) return {std::intptr_t(h)};
    const int cause = ErrnoOf(GetLastError());
    error = "cannot write " + Quoted(path) + ": " + std::strerror(cause);
    errno = cause;
    return {};
}

bool CanWriteOutput(const std::string& path, std::string& error)
{
    const DWORD a = Attributes(path);
    const DWORD cause = a == INVALID_FILE_ATTRIBUTES ? GetLastError() : 0;
    if (std::strchr(PathSeparators, path.back()) || (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY))) {
        error = Quoted(path) + " is a folder; name a file";
        return false;
    }
    if (BaseNameOf(path).size() > MostNameBytes || path.size() > MostPathBytes) {
        error = "the name " + Quoted(path) + " is too long";
        return false;
    }
    if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT)) {
        error = Quoted(path) + " is a symbolic link; name the file itself";
        return false;
    }
    if (a != INVALID_FILE_ATTRIBUTES) {
        const HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            return true;
        }
        error = Quoted(path) + " cannot be written";
        return false;
    }
    if (cause != ERROR_FILE_NOT_FOUND) {
        error = "cannot write " + Quoted(path) + ": " + std::strerror(ErrnoOf(cause));
        return false;
    }
    return CanMakeFileIn(FolderOf(path), error);
}

int os_calls::Close(Handle out) { return CloseHandle(HANDLE(out.raw)) ? 0 : EIO; }

int MakeFolder(const char* path)
{
    if (CreateDirectoryW(Wide(path).c_str(), nullptr)) return 0;
    const int cause = ErrnoOf(GetLastError());
    return IsFolder(path) ? EEXIST : cause;  // a drive ("C:") is no folder to make, but there
}

void RemoveFolder(const std::string& path) { RemoveDirectoryW(Wide(path).c_str()); }

bool IsFolder(const std::string& path)
{
    const DWORD a = Attributes(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<FolderId> FolderIdOf(const std::string& path)
{
    const HANDLE h = CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    if (!ok) return std::nullopt;
    return FolderId{info.dwVolumeSerialNumber, std::uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
}

void RemoveTemporaries()
{
    std::unique_lock l(slots_lock, std::try_to_lock);  // never waits: the handler may have stopped a claim
    if (!l) return;
    for (const std::wstring& name : slots)
        if (!name.empty()) DeleteFileW(name.c_str());
}

}  // namespace pc
