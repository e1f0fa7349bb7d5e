// The window's capture keys: a screenshot of the picture as shown, in the
// first format of pictures, and a movie started and stopped, in the first
// format of movies, each in the current folder under the program's name
// numbered by kind (threebody-0001.png, ...), overwriting nothing.
#include <cerrno>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "graph/pc/os/files.hpp"
#include "graph/pc/os/process.hpp"
#include "graph/pc/present/window_keys.hpp"
#include "graph/pc/record/format.hpp"
#include "graph/pc/record/movie.hpp"

namespace pc {
namespace {

struct CaptureState {
    bool active = false;  // a movie is being recorded
    Movie movie;
    unsigned screenshot_number = 0;  // the last number a screenshot's name was tried with
    unsigned movie_number = 0;       // and a movie's: each kind counts from 1
    bool shown = false;              // PCHOST_CAPTURE=shown
    bool left_removed = false;       // what killed runs left under capture names
} state;

// A capture's name in the current folder: the program's, numbered by kind.
std::string CaptureName(const char* extension, unsigned& last)
{
    char number[16];
    std::snprintf(number, sizeof number, "-%04u.", ++last);
    return FileStem(ProgramName()) + number + extension;
}

// The temporaries that killed runs of this program left under its capture
// names (where files cannot be made nameless), removed at its first
// capture: a live run's are locked and stay.
void RemoveLeftCaptures()
{
    if (std::exchange(state.left_removed, true)) return;
    const std::string stem = FileStem(ProgramName());
    RemoveLeftTemporaries(".", [&stem](std::string_view name) {
        // <stem>-NNNN.<a format's name>
        if (name.size() < stem.size() + 7 || name.substr(0, stem.size()) != stem || name[stem.size()] != '-' ||
            name[stem.size() + 5] != '.')
            return false;
        for (std::size_t i = stem.size() + 1; i < stem.size() + 5; ++i)
            if (name[i] < '0' || name[i] > '9') return false;
        const std::string_view extension = name.substr(stem.size() + 6);
        for (const Format* f : Formats())
            if (extension == f->name) return true;
        return false;
    });
}

// Puts a finished movie under the first free name.
bool PlaceCapture(PendingFile& file, std::string& error)
{
    while (state.movie_number < 9999) {
        file.path = CaptureName(state.movie.format->name, state.movie_number);
        if (CommitFile(file, false, error)) return true;
        if (errno != EEXIST) return false;
    }
    AbandonFile(file);
    error = "every name up to " + file.path + " is taken";
    return false;
}

void SaveScreenshot(const Frame& frame)
{
    const Format* format = FirstPictureFormat();
    if (!format) return;
    std::vector<Byte> data;
    std::string error, name;
    bool saved = false;
    RemoveLeftCaptures();
    if (format->picture(frame, state.shown, data, error)) {
        do {
            name = CaptureName(format->name, state.screenshot_number);
            saved = WriteFileNew(name, data.data(), data.size(), error);
        } while (!saved && errno == EEXIST && state.screenshot_number < 9999);
    }
    if (saved) Say("wrote " + Quoted(name));
    else Say("no screenshot: " + error);
}

void ToggleMovie(const Frame& frame)
{
    std::string error;
    Movie& movie = state.movie;
    if (!movie.Recording()) {
        const Format* format = FirstMovieFormat();
        if (!format) return;
        RemoveLeftCaptures();
        if (StartMovie(movie, *format, CaptureName(format->name, state.movie_number), error) &&
            AddFrame(movie, frame, error)) {
            --state.movie_number;  // the name is taken when the recording ends
            Say("recording (the same key ends it)");
        } else {
            Say("no recording: " + error);
        }
        return;
    }
    if (EndMovie(movie, frame.ClockMs(), error) && PlaceCapture(movie.file, error))
        Say("wrote " + Quoted(movie.file.path));
    else
        Say("the recording is lost: " + error);
}

std::string Help(HelpPart part)
{
    std::string lines;
    if (part != HelpPart::Keys) return lines;
    if (const Format* f = FirstPictureFormat())
        lines += WindowKeyLines(WindowAction::Screenshot, std::string("saves a screenshot: $F-0001.") + f->name +
                                                              ", $F-0002." + f->name + ", ...");
    if (const Format* f = FirstMovieFormat())
        lines += WindowKeyLines(WindowAction::Record, std::string("starts and stops a ") + f->title +
                                                          " recording: $F-0001." + f->name + ", ...");
    return lines;
}

bool CheckPaths(const Settings&, std::vector<Output>&, std::vector<std::string>&, std::string&) { return true; }

void Reset(const Settings& s)
{
    state = {};
    state.shown = s.shown_captures;
}

bool TakeFrame(const Frame& frame)
{
    if (FrameEnds(frame.moment)) {
        std::string error;
        if (state.movie.Recording() && !AddFrame(state.movie, frame, error)) Say("the recording is lost: " + error);
        if (frame.shot_asked) SaveScreenshot(frame);
        if (frame.movie_asked) ToggleMovie(frame);
    }
    if (frame.moment == Moment::End && state.movie.Recording()) ToggleMovie(frame);
    state.active = state.movie.Recording();
    return true;
}

}  // namespace

extern const Recorder CaptureRecorder = {
    .name = "capture",
    .help = Help,
    .check_settings = nullptr,
    .check_paths = CheckPaths,
    .reset = Reset,
    .active = &state.active,
    .frame = TakeFrame,
};

}  // namespace pc
