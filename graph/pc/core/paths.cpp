// The settings' paths checked as they will be written, before the run
// starts: the record folder made, the targets writable, no two outputs on
// one file, and the temporaries of killed runs removed.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include "graph/pc/core/settings.hpp"
#include "graph/pc/os/files.hpp"

namespace pc {
namespace {

// A frame's name in a record folder: frame-NNNNNN.png, six digits or more.
bool FrameName(std::string_view name)
{
    constexpr std::string_view head = "frame-", tail = ".png";
    if (name.size() < head.size() + 6 + tail.size() || name.substr(0, head.size()) != head ||
        name.substr(name.size() - tail.size()) != tail)
        return false;
    const std::string_view digits = name.substr(head.size(), name.size() - head.size() - tail.size());
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// mkdir -p: makes the folders of `path` that are missing, noting each in
// `made`. One pass over the name, each folder's prefix cut out in place.
bool MakeFolders(const std::string& path, std::vector<std::string>& made, std::string& error)
{
    std::string prefix = path;
    for (std::size_t end = 1; end <= path.size(); ++end) {
        if (end < path.size() && path[end] != '/') continue;
        if (path[end - 1] == '/') continue;  // "//" or a trailing "/": no folder ends here
        prefix[end] = '\0';
        const int result = mkdir(prefix.c_str(), 0777);
        const int cause = errno;
        if (end < path.size()) prefix[end] = '/';
        if (result == 0) made.push_back(path.substr(0, end));
        else if (cause != EEXIST) {
            error = "PCHOST_RECORD: cannot make the folder " + Quoted(path.substr(0, end)) + ": " +
                    std::strerror(cause);
            return false;
        }
    }
    return true;
}

bool RecordFolder(const std::string& dir, std::vector<std::string>& made, std::string& error)
{
    if (!MakeFolders(dir, made, error)) return false;
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = "PCHOST_RECORD: " + Quoted(dir) + " is not a folder";
        return false;
    }
    RemoveLeftTemporaries(dir, FrameName);
    // The longest name a frame may have.
    if (!CanWriteFile(dir + "/frame-18446744073709551615.png", error)) {
        error = "PCHOST_RECORD: " + error;
        return false;
    }
    return true;
}

// The trace is written in place, as it goes (OpenOutput): any file or
// device but a folder or a link will do, or a new file in a folder where
// one can be made. It has no temporary file: its name may be as long as
// the system allows.
bool TraceTarget(const std::string& path, std::string& error)
{
    struct stat st {};
    const bool exists = lstat(path.c_str(), &st) == 0;
    const int cause = errno;
    if (path.back() == '/' || (exists && S_ISDIR(st.st_mode))) {
        error = "PCHOST_TRACE: " + Quoted(path) + " is a folder; name a file";
        return false;
    }
    if (BaseNameOf(path).size() > NAME_MAX || path.size() >= PATH_MAX) {
        error = "PCHOST_TRACE: the name " + Quoted(path) + " is too long";
        return false;
    }
    if (exists && S_ISLNK(st.st_mode)) {
        error = "PCHOST_TRACE: " + Quoted(path) + " is a symbolic link; name the file itself";
        return false;
    }
    if (exists) {
        if (access(path.c_str(), W_OK) == 0) return true;
        error = "PCHOST_TRACE: " + Quoted(path) + " cannot be written";
        return false;
    }
    if (cause != ENOENT) {
        error = "PCHOST_TRACE: cannot write " + Quoted(path) + ": " + std::strerror(cause);
        return false;
    }
    if (CanMakeFileIn(FolderOf(path), error)) return true;
    error = "PCHOST_TRACE: " + error;
    return false;
}

// Where an output goes: its folder, as a file system knows it (whatever
// links or ".." led there), and its name in it.
struct Place {
    dev_t dev = 0;
    ino_t ino = 0;
    std::string name;
    bool known = false;
};

Place PlaceOf(const std::string& folder, std::string name)
{
    Place p;
    struct stat st {};
    p.known = stat(folder.c_str(), &st) == 0;
    p.dev = st.st_dev;
    p.ino = st.st_ino;
    p.name = std::move(name);
    return p;
}

bool SameFolder(const Place& a, const Place& b) { return a.known && b.known && a.dev == b.dev && a.ino == b.ino; }

// Two settings that name one file would lose one of them: refused.
bool Collisions(const Settings& s, std::string& error)
{
    struct Output {
        const char* setting;
        const std::string& path;
    };
    std::vector<Output> outputs;
    for (const Output& o : {Output{"PCHOST_TRACE", s.trace}, Output{"PCHOST_RECORD", s.record_gif},
                            Output{"PCHOST_SCREENSHOT", s.screenshot}})
        if (!o.path.empty()) outputs.push_back(o);
    std::vector<Place> places;
    for (const Output& o : outputs) places.push_back(PlaceOf(FolderOf(o.path), BaseNameOf(o.path)));
    for (std::size_t i = 0; i < outputs.size(); ++i)
        for (std::size_t j = i + 1; j < outputs.size(); ++j)
            if (SameFolder(places[i], places[j]) && places[i].name == places[j].name) {
                error = std::string(outputs[i].setting) + " " + Quoted(outputs[i].path) + " and " +
                        outputs[j].setting + " " + Quoted(outputs[j].path) + " name the same file; give each its own";
                return false;
            }
    if (s.record_dir.empty()) return true;
    const Place frames = PlaceOf(s.record_dir, "");
    for (std::size_t i = 0; i < outputs.size(); ++i)
        if (SameFolder(places[i], frames) && FrameName(places[i].name)) {
            error = std::string(outputs[i].setting) + " " + Quoted(outputs[i].path) +
                    " is named as a frame of PCHOST_RECORD " + Quoted(s.record_dir) + "; give it another name";
            return false;
        }
    return true;
}

}  // namespace

bool CheckPaths(const Settings& s, std::vector<std::string>& made, std::string& error)
{
    // The record folder first, so that the other files may go inside it.
    bool ok = s.record_dir.empty() || RecordFolder(s.record_dir, made, error);
    for (const auto& [setting, path] : {std::pair{"PCHOST_RECORD", &s.record_gif},
                                        std::pair{"PCHOST_SCREENSHOT", &s.screenshot}}) {
        if (!ok || path->empty()) continue;
        const std::string base = BaseNameOf(*path);
        RemoveLeftTemporaries(FolderOf(*path), [&base](std::string_view stem) { return stem == base; });
        if (!CanWriteFile(*path, error)) {
            error = setting + (": " + error);
            ok = false;
        }
    }
    ok = ok && (s.trace.empty() || TraceTarget(s.trace, error)) && Collisions(s, error);
    if (!ok) RemoveFolders(made);
    return ok;
}

void RemoveFolders(std::vector<std::string>& made)
{
    for (auto it = made.rbegin(); it != made.rend(); ++it) rmdir(it->c_str());
    made.clear();
}

}  // namespace pc
