// The screenshot (PCHOST_SCREENSHOT=F.png or F.gif): the last picture of
// graphics, in the format its name ends in, written once.
#include "graph/pc/os/files.hpp"
#include "graph/pc/record/format.hpp"

namespace pc {
namespace {

// Reset fills these fields by position, so their order must match its initializer list.
struct ScreenshotState {
    bool active = false;
    std::string path;
    bool shown = false;  // PCHOST_CAPTURE=shown  // empty: not asked for
    bool tried = false;  // written once: after a failure the exit handler does not try again
} state;

// Gives no text when no picture format is registered; the Pictures part joins the help lines of
// just the formats that can write a picture.
std::string Help(HelpPart part)
{
    if (!FirstPictureFormat() || part == HelpPart::Keys) return "";
    if (part == HelpPart::Pictures) {
        std::string lines;
        for (const Format* f : Formats())
            if (f->picture && f->shown_help) lines += f->shown_help;
        return lines;
    }
    return "  PCHOST_SCREENSHOT=F  " + PictureNames("F") +
           ": the screen just before the\n"
           "                       switch back to text mode (or at exit in graphics);\n"
           "                       other extensions are refused\n";
}

const char* Count(std::size_t n)
{
    static const char* const words[] = {"no", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
    return n < 10 ? words[n] : "many";
}

bool CheckSettings(const Settings& s, std::string& error)
{
    if (s.screenshot.empty() || PictureFormatOf(s.screenshot)) return true;
    std::size_t kinds = 0;
    // Each format with a picture writer adds 1; two such formats make Count say "two".
    for (const Format* f : Formats()) kinds += f->picture != nullptr;
    error = "PCHOST_SCREENSHOT: " + Quoted(s.screenshot) + " does not end in " + PictureNames("") + " (the " +
            Count(kinds) + " kinds of picture written)";
    return false;
}

bool CheckPaths(const Settings& s, std::vector<Output>& outputs, std::vector<std::string>&, std::string& error)
{
    if (s.screenshot.empty()) return true;
    const std::string base = BaseNameOf(s.screenshot);
    // The test accepts a stem equal to this file's own name, so temporaries of other names in the
    // folder do not match.
    RemoveLeftTemporaries(FolderOf(s.screenshot), [&base](std::string_view stem) { return stem == base; });
    if (!CanWriteFile(s.screenshot, error)) {
        error = "PCHOST_SCREENSHOT: " + error;
        return false;
    }
    outputs.push_back({"PCHOST_SCREENSHOT", s.screenshot});
    return true;
}

// Assigns into the same object, since ScreenshotRecorder holds the address of state.active.
void Reset(const Settings& s) { state = {!s.screenshot.empty(), s.screenshot, s.shown_captures, false}; }

bool TakeFrame(const Frame& frame)
{
    if (frame.moment != Moment::Last || state.path.empty() || state.tried) return true;
    // Set before the write, so that a failure that leads to another Last frame returns above.
    state.tried = true;
    state.active = false;
    std::vector<Byte> data;
    std::string error;
    const Format* format = PictureFormatOf(state.path);
    // The picture is built whole in memory first; if that fails, WriteFileReplacing is not reached
    // and an earlier file stays as it was.
    if (format && format->picture(frame, state.shown, data, error) &&
        WriteFileReplacing(state.path, data.data(), data.size(), error))
        return true;
    return Failed("PCHOST_SCREENSHOT: " + error);
}

}  // namespace

// Without extern, a const at namespace scope would be local to this source file and could not be
// linked from elsewhere.
extern const Recorder ScreenshotRecorder = {
    .name = "screenshot",
    .help = Help,
    .check_settings = CheckSettings,
    .check_paths = CheckPaths,
    .reset = Reset,
    .active = &state.active,
    .frame = TakeFrame,
};

}  // namespace pc
