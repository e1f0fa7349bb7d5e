// Pictures of the screen, each of FramePicture() (the view): the frames of
// PCHOST_RECORD, PCHOST_SCREENSHOT, and the window's capture keys.
#include <cerrno>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "graph/pc/record/gif.hpp"
#include "graph/pc/core/internal.hpp"
#include "graph/pc/core/model.hpp"
#include "graph/pc/record/png.hpp"

namespace pc {
namespace {

// A PNG screenshot as shown (PCHOST_CAPTURE=shown): 4:3 at 1600 x 1200,
// each screen pixel 5 wide and 6 tall (nearest neighbour), as a monitor
// shows the 320 x 200 screen's pixels, 1.2 times as tall as wide.
constexpr int ShownScale[2] = {5, 6};
constexpr int ShownWidth = ScreenWidth * ShownScale[0], ShownHeight = ScreenHeight * ShownScale[1];

const Byte* Enlarged(const Byte* pixels)
{
    static std::vector<Byte> shown(std::size_t(ShownWidth) * ShownHeight);
    for (int y = 0; y < ShownHeight; ++y) {
        const Byte* from = pixels + std::size_t(y / ShownScale[1]) * ScreenWidth;
        Byte* to = shown.data() + std::size_t(y) * ShownWidth;
        for (int x = 0; x < ShownWidth; ++x) to[x] = from[x / ShownScale[0]];
    }
    return shown.data();
}

// The picture of the screen as `path` names its kind, into `out`.
bool Encode(const std::string& path, std::vector<Byte>& out, std::string& error)
{
    out.clear();
    if (GifName(path)) return EncodeGifImage(FramePicture(), Dac(), out, error);
    const bool shown = model.settings.shown_captures;
    if (EncodePng(shown ? Enlarged(FramePicture()) : FramePicture(), shown ? ShownWidth : ScreenWidth,
                  shown ? ShownHeight : ScreenHeight, Dac(), out))
        return true;
    error = "cannot encode the picture";
    return false;
}

bool StartMovie(Movie& movie, const std::string& path, std::string& error)
{
    if (!BeginFile(path, movie.file, error)) return false;
    movie.gif = GifStart(movie.file.fd, error);
    if (movie.gif) return true;
    AbandonFile(movie.file);
    return false;
}

bool AddFrame(Movie& movie, std::string& error)
{
    if (GifFrame(movie.gif, FramePicture(), Dac(), HostMs(), error)) return true;
    GifAbandon(std::exchange(movie.gif, nullptr));
    AbandonFile(movie.file);
    return false;
}

// Ends the movie now and writes its end; the caller puts the file in place.
bool EndMovie(Movie& movie, std::string& error)
{
    if (GifFinish(std::exchange(movie.gif, nullptr), HostMs(), error)) return true;
    AbandonFile(movie.file);
    return false;
}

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
    if (std::exchange(model.left_captures_removed, true)) return;
    const std::string stem = FileStem(ProgramName());
    RemoveLeftTemporaries(".", [&stem](std::string_view name) {
        // <stem>-NNNN.png or .gif
        if (name.size() != stem.size() + 9 || name.substr(0, stem.size()) != stem || name[stem.size()] != '-')
            return false;
        for (std::size_t i = stem.size() + 1; i < stem.size() + 5; ++i)
            if (name[i] < '0' || name[i] > '9') return false;
        const std::string_view extension = name.substr(stem.size() + 5);
        return extension == ".png" || extension == ".gif";
    });
}

// Puts a finished capture under the first free name.
bool PlaceCapture(PendingFile& file, std::string& error)
{
    while (model.movie_number < 9999) {
        file.path = CaptureName("gif", model.movie_number);
        if (CommitFile(file, false, error)) return true;
        if (errno != EEXIST) return false;
    }
    AbandonFile(file);
    error = "every name up to " + file.path + " is taken";
    return false;
}

void SaveScreenshot()
{
    std::vector<Byte> data;
    std::string error, name;
    bool saved = false;
    RemoveLeftCaptures();
    if (Encode("capture.png", data, error)) {
        do {
            name = CaptureName("png", model.screenshot_number);
            saved = WriteFileNew(name, data.data(), data.size(), error);
        } while (!saved && errno == EEXIST && model.screenshot_number < 9999);
    }
    if (saved) Say("wrote " + Quoted(name));
    else Say("no screenshot: " + error);
}

void ToggleCapture()
{
    std::string error;
    Movie& movie = model.capture;
    if (!movie.gif) {
        RemoveLeftCaptures();
        if (StartMovie(movie, CaptureName("gif", model.movie_number), error) && AddFrame(movie, error)) {
            --model.movie_number;  // the name is taken when the recording ends
            Say("recording (the same key ends it)");
        } else {
            Say("no recording: " + error);
        }
        return;
    }
    if (EndMovie(movie, error) && PlaceCapture(movie.file, error))
        Say("wrote " + Quoted(movie.file.path));
    else
        Say("the recording is lost: " + error);
}

// A failure of what the settings asked for ends the run; while the program
// exits, it is reported and the exit status made 2.
bool Failed(const std::string& what)
{
    if (!model.exiting) Fatal(what);
    Say(what);
    return false;
}

// Ends the GIF recordings and puts them in place.
bool EndRecordings()
{
    bool ok = true;
    std::string error;
    const std::string& gif = model.settings.record_gif;
    // Graphics that showed no frame: the recording is its one image.
    if (!gif.empty() && !model.recording.gif && !model.recorded && VideoMode() == GraphicsMode &&
        !StartMovie(model.recording, gif, error))
        return Failed("PCHOST_RECORD: " + error);
    if (model.recording.gif) {
        model.recorded = true;
        if (!EndMovie(model.recording, error) || !CommitFile(model.recording.file, true, error))
            ok = Failed("PCHOST_RECORD: " + Quoted(model.settings.record_gif) + ": " + error);
    }
    if (model.capture.gif) ToggleCapture();
    return ok;
}

}  // namespace

void RecordPause()
{
    if (model.settings.record_dir.empty() || VideoMode() != GraphicsMode) return;
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06lu.png", model.delay_calls);
    std::string error;
    if (!WritePng(model.settings.record_dir + name, FramePicture(), ScreenWidth, ScreenHeight, Dac(), error))
        Fatal("PCHOST_RECORD: " + error);
}

void PicturesAtFrameEnd()
{
    if (VideoMode() != GraphicsMode) return;
    std::string error;
    const std::string& gif = model.settings.record_gif;
    if (!gif.empty() && !model.recording.gif && !model.recorded && !StartMovie(model.recording, gif, error))
        Fatal("PCHOST_RECORD: " + error);
    if (model.recording.gif && !AddFrame(model.recording, error)) Fatal("PCHOST_RECORD: " + Quoted(gif) + ": " + error);
    if (model.capture.gif && !AddFrame(model.capture, error))
        Say("the recording is lost: " + error);
    if (std::exchange(model.shot_asked, false)) SaveScreenshot();
    if (std::exchange(model.capture_toggle_asked, false)) ToggleCapture();
}

bool PicturesAtGraphicsEnd()
{
    bool ok = true;
    std::string error;
    const std::string& shot = model.settings.screenshot;
    // Once: after a failure here the run ends, and the exit handler must not
    // try (and report) again.
    if (!shot.empty() && !model.screenshot_tried) {
        model.screenshot_tried = true;
        std::vector<Byte> data;
        if (!Encode(shot, data, error) || !WriteFileReplacing(shot, data.data(), data.size(), error))
            ok = Failed("PCHOST_SCREENSHOT: " + error);
    }
    return EndRecordings() && ok;
}

void PicturesAtQuit() { EndRecordings(); }

void CaptureScreenshot() { model.shot_asked = true; }
void ToggleCaptureRecording() { model.capture_toggle_asked = true; }

}  // namespace pc
