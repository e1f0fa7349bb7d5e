// The frames of a run (PCHOST_RECORD=DIR): a picture per pause, in the first
// format of pictures, DIR/frame-NNNNNN.png (six digits or more: the pause's
// number), the folder and its missing parents made at start.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "graph/pc/os/files.hpp"
#include "graph/pc/record/format.hpp"

namespace pc {
namespace {

struct FramesState {
    bool active = false;
    std::string dir;  // empty: not recording
    std::vector<Byte> bytes;
} state;

// PCHOST_RECORD names a folder when it names no format of movies.
bool Records(const Settings& s) { return !s.record.empty() && !MovieFormatOf(s.record) && FirstPictureFormat(); }

// A frame's name in the folder: frame-NNNNNN.png, six digits or more.
bool FrameName(std::string_view name)
{
    const std::string tail = std::string(".") + FirstPictureFormat()->name;
    constexpr std::string_view head = "frame-";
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
    const auto separator = [](char c) { return c != '\0' && std::strchr(PathSeparators, c); };
    std::string prefix = path;
    for (std::size_t end = 1; end <= path.size(); ++end) {
        if (end < path.size() && !separator(path[end])) continue;
        if (separator(path[end - 1])) continue;  // "//" or a trailing "/": no folder ends here
        prefix[end] = '\0';
        const int cause = MakeFolder(prefix.c_str());
        if (end < path.size()) prefix[end] = path[end];
        if (cause == 0) made.push_back(path.substr(0, end));
        else if (cause != EEXIST) {
            error = "PCHOST_RECORD: cannot make the folder " + Quoted(path.substr(0, end)) + ": " +
                    std::strerror(cause);
            return false;
        }
    }
    return true;
}

std::string Help(HelpPart part)
{
    const Format* f = FirstPictureFormat();
    if (!f || part != HelpPart::Outputs) return "";
    return std::string("  PCHOST_RECORD=DIR    one ") + f->title + " per pause, DIR/frame-NNNNNN." + f->name +
           " (folders made)\n";
}

bool CheckPaths(const Settings& s, std::vector<Output>& outputs, std::vector<std::string>& made, std::string& error)
{
    if (!Records(s)) return true;
    const std::string& dir = s.record;
    if (!MakeFolders(dir, made, error)) return false;
    if (!IsFolder(dir)) {
        error = "PCHOST_RECORD: " + Quoted(dir) + " is not a folder";
        return false;
    }
    RemoveLeftTemporaries(dir, FrameName);
    // The longest name a frame may have.
    if (!CanWriteFile(dir + "/frame-18446744073709551615." + FirstPictureFormat()->name, error)) {
        error = "PCHOST_RECORD: " + error;
        return false;
    }
    outputs.push_back({"PCHOST_RECORD", dir, FrameName, "a frame"});
    return true;
}

void Reset(const Settings& s)
{
    state.dir = Records(s) ? s.record : "";
    state.active = !state.dir.empty();
}

bool TakeFrame(const Frame& frame)
{
    if (state.dir.empty() || frame.moment != Moment::Pause) return true;
    const Format& format = *FirstPictureFormat();
    char name[48];
    std::snprintf(name, sizeof name, "/frame-%06lu.%s", frame.pauses, format.name);
    const std::string path = state.dir + name;
    std::string error;
    if (!format.picture(frame, false, state.bytes, error)) Fatal("PCHOST_RECORD: cannot encode \"" + path + "\"");
    if (!WriteFileReplacing(path, state.bytes.data(), state.bytes.size(), error)) Fatal("PCHOST_RECORD: " + error);
    return true;
}

}  // namespace

extern const Recorder FramesRecorder = {
    .name = "frames",
    .help = Help,
    .check_settings = nullptr,
    .check_paths = CheckPaths,
    .reset = Reset,
    .active = &state.active,
    .frame = TakeFrame,
};

}  // namespace pc
