// The real threebody in a window of a private X server. Each step waits for
// what it needs, the program's own progress in its trace where there is one
// (it is written as the run goes), with a generous limit.
#include <signal.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "testing/png_read.hpp"
#include "testing/child.hpp"
#include "testing/window_suite.hpp"
#include "testing/xserver.hpp"

namespace {

const std::string program = THREEBODY_PROGRAM;

long Count(const std::string& text, const std::string& what)
{
    long n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// Waits until the file holds `count` times `what` (a trace line, a message).
using ::WaitFor;  // and, for a trace or an output, this one:
bool WaitFor(const std::string& path, const std::string& what, long count = 1)
{
    return WaitFor([&] { return Count(ReadText(path), what) >= count; });
}

// Frames the program has drawn so far, by its trace: each ends in a pause.
long Frames(const std::string& trace) { return Count(ReadText(trace), " delay 5\n"); }
bool WaitForFrames(const std::string& trace, long more)
{
    const long until = Frames(trace) + more;
    return WaitFor([&] { return Frames(trace) >= until; });
}

// The window's picture while the beep holds the frame still: the frame
// stays until the window goes (the text mode after the beep), so the last
// grab before that is of it.
WindowImage GrabThroughTheBeep(XServer& server, unsigned long w, const std::string& trace)
{
    WindowImage still;
    if (!WaitFor(trace, " delay 500\n")) return still;
    WaitFor([&] {
        WindowImage grab = server.Grab(w);
        if (grab.width == 0) return true;  // gone
        still = std::move(grab);
        return false;
    });
    return still;
}

// The share of the window's pixels that show the screenshot's, scaled
// nearest-neighbour to the whole window.
double ShareShowing(const WindowImage& shown, const IndexedImage& shot)
{
    if (shown.width == 0) return 0;
    long matching = 0;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) {
            const int sx = int((x + 0.5) * 320 / shown.width), sy = int((y + 0.5) * 200 / shown.height);
            const auto& c = shot.palette[shot.pixels[sy * 320 + sx]];
            const std::uint32_t expected = std::uint32_t(c[0]) << 16 | c[1] << 8 | c[2];
            matching += shown.rgb[std::size_t(y) * shown.width + x] == expected;
        }
    return double(matching) / (double(shown.width) * shown.height);
}

// Where a window is on the screen, and the screen, as xdotool sees them.
struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Geometry&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Geometry& g)
{
    return out << g.width << "x" << g.height << "+" << g.x << "+" << g.y;
}
std::string Output(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[256];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
        pclose(p);
    }
    return out;
}
Geometry Where(const std::string& display, unsigned long w)
{
    Geometry g;
    std::istringstream in(Output("DISPLAY=" + display + " xdotool getwindowgeometry --shell " + std::to_string(w)));
    for (std::string line; std::getline(in, line);) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const int value = std::atoi(line.c_str() + eq + 1);
        if (key == "X") g.x = value;
        else if (key == "Y") g.y = value;
        else if (key == "WIDTH") g.width = value;
        else if (key == "HEIGHT") g.height = value;
    }
    return g;
}
Geometry Screen(const std::string& display)
{
    Geometry g;
    std::istringstream(Output("DISPLAY=" + display + " xdotool getdisplaygeometry")) >> g.width >> g.height;
    return g;
}

class Window : public WindowSuite {
protected:
    Started Start(const std::string& name, std::map<std::string, std::string> env = {},
                  const std::string& which = program)
    {
        env.emplace("DISPLAY", server->Name());
        env.emplace("SDL_AUDIODRIVER", "dummy");
        return StartProgram(which, FreshFolder(name), env);
    }
    unsigned long WindowOf(const Started& run, const std::string& title = "threebody")
    {
        const unsigned long w = server->WaitForWindow(title, 10);
        EXPECT_NE(w, 0u) << ReadText(run.folder + "/stderr");
        return w;
    }
};

TEST_F(Window, ShowsTheHeadlessPictureAtFourToThree)
{
    const Started run = Start("window-picture", {{"PCHOST_SCREENSHOT", "s.png"}, {"PCHOST_TRACE", "t"}});
    const unsigned long w = WindowOf(run);
    ASSERT_NE(w, 0u);
    const std::string trace = run.folder + "/t";
    ASSERT_TRUE(WaitForFrames(trace, 20));
    server->Type(w, "space");
    const WindowImage shown = GrabThroughTheBeep(*server, w, trace);  // the screenshot's frame
    const RunResult end = FinishProgram(run, 10);
    ASSERT_EQ(end.status, 0) << end.err;

    ASSERT_GT(shown.width, 0);
    EXPECT_EQ(shown.width * 3, shown.height * 4) << shown.width << "x" << shown.height;
    EXPECT_EQ(shown.width % 320, 0) << "a whole multiple of the screen";
    IndexedImage shot;
    ASSERT_TRUE(ReadIndexedPng(run.folder + "/s.png", shot));
    long lit = 0;
    for (std::uint32_t p : shown.rgb) lit += p != 0;
    EXPECT_GT(lit, 1000) << "the dial and its needles";
    EXPECT_GE(ShareShowing(shown, shot), 0.995);
}

// With no window manager (as in this X server), Alt+Enter makes the window
// cover the screen by itself; a second one puts it back, picture and all.
TEST_F(Window, AltEnterTwiceGivesTheWindowBack)
{
    const Started run = Start("window-fullscreen", {{"PCHOST_SCREENSHOT", "s.png"}, {"PCHOST_TRACE", "t"}});
    const unsigned long w = WindowOf(run);
    ASSERT_NE(w, 0u);
    const std::string trace = run.folder + "/t";
    ASSERT_TRUE(WaitForFrames(trace, 20));
    const auto where = [&] { return Where(server->Name(), w); };
    const Geometry before = where(), screen = Screen(server->Name());
    ASSERT_NE(before, screen);
    server->Type(w, "space");
    ASSERT_TRUE(WaitFor(trace, " delay 500\n"));  // the frame stands still through the beep
    server->Type(w, "alt+Return");
    EXPECT_TRUE(WaitFor([&] { return where() == screen; })) << where() << ", not " << screen;
    server->Type(w, "alt+Return");
    EXPECT_TRUE(WaitFor([&] { return where() == before; })) << where() << ", not " << before;
    const WindowImage shown = GrabThroughTheBeep(*server, w, trace);
    const RunResult end = FinishProgram(run, 10);
    ASSERT_EQ(end.status, 0) << end.err;
    IndexedImage shot;
    ASSERT_TRUE(ReadIndexedPng(run.folder + "/s.png", shot));
    EXPECT_EQ(shown.width, before.width);
    EXPECT_GE(ShareShowing(shown, shot), 0.995) << "the whole picture, not a corner of a larger one";
}

// The window goes at once, and the program ends after the frame it is in:
// the beep, and no frame after the request.
TEST_F(Window, ClosingTheWindowOrASignalEndsItPromptly)
{
    for (const char* how : {"close", "SIGTERM", "SIGINT"}) {
        SCOPED_TRACE(how);
        const Started run = Start(std::string("window-end-") + how, {{"PCHOST_TRACE", "t"}});
        const unsigned long w = WindowOf(run);
        ASSERT_NE(w, 0u);
        const std::string trace = run.folder + "/t";
        ASSERT_TRUE(WaitForFrames(trace, 20));
        if (std::string(how) == "close") server->Close(w);
        else kill(run.pid, how[3] == 'T' ? SIGTERM : SIGINT);
        EXPECT_TRUE(WaitFor([&] { return !server->IsMapped(w); })) << "the window goes";
        const RunResult end = FinishProgram(run, 10);
        EXPECT_EQ(end.status, 0) << end.err;
        const std::string text = ReadText(trace);
        const std::size_t quit = text.find(" quit ");
        ASSERT_NE(quit, std::string::npos) << text.substr(text.size() > 200 ? text.size() - 200 : 0);
        EXPECT_EQ(text.find(" delay 5\n", quit), std::string::npos) << "no frame after it";
        EXPECT_NE(text.find(" mode 3\n", quit), std::string::npos);
    }
}

TEST_F(Window, TypedKeysReachTheProgram)
{
    const Started run = Start("window-keys", {{"PCHOST_TRACE", "t"}});
    const unsigned long w = WindowOf(run);
    ASSERT_NE(w, 0u);
    const std::string trace = run.folder + "/t";
    ASSERT_TRUE(WaitForFrames(trace, 10));
    // The screenshot key and Alt+Enter are the host's, not the program's:
    // typed while the animation runs, they would end it were they keys.
    // (Alt+Ctrl+F5 never reaches a client: the X server's keymap takes it
    // to switch consoles.)
    server->Type(w, "ctrl+F5 alt+Return alt+Return");
    // The first key ends the animation; the others come in one go, inside
    // the closing beep, and wait in the queue.
    server->Type(w, "F12 shift+a Return Escape");
    const RunResult end = FinishProgram(run, 5);
    ASSERT_EQ(end.status, 0) << end.err;
    std::string keys;
    std::istringstream in(ReadText(trace));
    for (std::string line; std::getline(in, line);)
        if (line.find(" keyin ") != std::string::npos) keys += line.substr(line.find("keyin")) + ";";
    EXPECT_EQ(keys, "keyin 0 134;keyin 65;keyin 13;keyin 27;");
}

// The window shows each frame as drawn: the triangle, and every body on it,
// which display memory has lost again by the pause.
TEST_F(Window, MidRunItShowsTheTriangleAndEveryBody)
{
    const Started run = Start("window-drawn", {{"PCHOST_TRACE", "t"}});
    const unsigned long w = WindowOf(run);
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(WaitForFrames(run.folder + "/t", 100));  // the bodies apart from one another
    const WindowImage shown = server->Grab(w);
    server->Type(w, "Escape");
    const RunResult end = FinishProgram(run, 5);
    ASSERT_EQ(end.status, 0) << end.err;
    ASSERT_GT(shown.width, 0);
    // Outside the dial (the upper left 64 x 64 of the screen), which has
    // needles of the same colours.
    std::map<std::uint32_t, long> outside;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x)
            if (x * 320 >= 64 * shown.width || y * 200 >= 64 * shown.height)
                ++outside[shown.rgb[std::size_t(y) * shown.width + x]];
    EXPECT_GT(outside[0x0000FF], 100) << "the triangle, colour 35";
    EXPECT_GT(outside[0xFF0000], 0) << "body 1, colour 143";
    EXPECT_GT(outside[0x00FF00], 100) << "body 2, colour 71";
    EXPECT_GT(outside[0xFFFFFF], 10) << "body 3, colour 251";
}

// Ctrl+F5 saves a screenshot, Ctrl+Shift+F5 starts and stops a GIF
// recording; the program never sees those keys.
TEST_F(Window, TheCaptureKeysSaveFilesTheProgramDoesNotSee)
{
    const Started run = Start("window-capture", {{"PCHOST_TRACE", "t"}});
    const unsigned long w = WindowOf(run);
    ASSERT_NE(w, 0u);
    const std::string trace = run.folder + "/t", err = run.folder + "/stderr";
    // What killed runs left where files cannot be nameless goes at the first
    // capture; what is not a capture's stays.
    for (const char* left :
         {"threebody-0001.gif.part-Ab12Cd", "threebody-0007.png.part-zz99ZZ", "other.gif.part-abcdef"})
        std::ofstream(run.folder + "/" + left) << "half";
    ASSERT_TRUE(WaitForFrames(trace, 20));
    server->Type(w, "ctrl+F5");
    ASSERT_TRUE(WaitFor(err, "wrote \"threebody-0001.png\""));
    server->Type(w, "ctrl+shift+F5");
    ASSERT_TRUE(WaitFor(err, "recording"));
    ASSERT_TRUE(WaitForFrames(trace, 40));
    server->Type(w, "ctrl+shift+F5");
    ASSERT_TRUE(WaitFor(err, "wrote \"threebody-0001.gif\""));
    server->Type(w, "Escape");
    const RunResult end = FinishProgram(run, 5);
    ASSERT_EQ(end.status, 0) << end.err;
    EXPECT_EQ(end.err, "pchost: wrote \"threebody-0001.png\"\npchost: recording (the same key ends it)\n"
                       "pchost: wrote \"threebody-0001.gif\"\n");
    IndexedImage shot;
    ASSERT_TRUE(ReadIndexedPng(run.folder + "/threebody-0001.png", shot));
    long triangle = 0;
    for (int y = 64; y < 200; ++y)
        for (int x = 64; x < 320; ++x) triangle += shot.pixels[std::size_t(y) * 320 + std::size_t(x)] == 35;
    EXPECT_GT(triangle, 20) << "the frame as the window shows it";
    const std::string gif = ReadText(run.folder + "/threebody-0001.gif");
    EXPECT_EQ(gif.substr(0, 6), "GIF89a");
    EXPECT_EQ(gif.back(), ';') << "a whole file, its trailer last";
    const std::string text = ReadText(trace);
    EXPECT_EQ(text.find(" keyin 0 63"), std::string::npos) << "F5 never reached the program";
    EXPECT_NE(text.find(" keyin 27\n"), std::string::npos);
    EXPECT_EQ(FolderNames(run.folder), (std::set<std::string>{"other.gif.part-abcdef", "stderr", "stdout", "t",
                                                               "threebody-0001.gif", "threebody-0001.png"}));
}

// Standard error a pipe whose reader has gone: the capture key's line cannot
// be written, and the run ends as for any output that fails, status 2, its
// recording in place and its trace ended.
TEST_F(Window, AStandardErrorNobodyReadsEndsTheRunAtItsFirstLine)
{
    const Started run = StartProgram(program, FreshFolder("window-stderr-gone"),
                                     {{"DISPLAY", server->Name()}, {"SDL_AUDIODRIVER", "dummy"},
                                      {"PCHOST_RECORD", "run.gif"}, {"PCHOST_TRACE", "t"}},
                                     "/dev/null", {}, 2);
    const unsigned long w = WindowOf(run);
    ASSERT_NE(w, 0u);
    const std::string trace = run.folder + "/t";
    ASSERT_TRUE(WaitForFrames(trace, 20));
    server->Type(w, "ctrl+F5");
    const RunResult end = FinishProgram(run, 30);
    EXPECT_EQ(end.status, 2);
    EXPECT_EQ(FolderNames(run.folder),
              (std::set<std::string>{"run.gif", "stderr", "stdout", "t", "threebody-0001.png"}));
    const std::string gif = ReadText(run.folder + "/run.gif");
    EXPECT_EQ(gif.substr(0, 6), "GIF89a");
    EXPECT_EQ(gif.back(), ';') << "a whole file, its trailer last";
    EXPECT_TRUE(ReadText(trace).ends_with(" exit 2\n"));
}

TEST_F(Window, TheSpeakerBeepsAThousandHertzForHalfASecond)
{
    const Started run = Start("window-sound", {{"PCHOST_KEYS", "20:32"}, {"SDL_AUDIODRIVER", "disk"},
                                               {"SDL_DISKAUDIOFILE", "sound.raw"}});
    const RunResult end = FinishProgram(run, 20);
    ASSERT_EQ(end.status, 0) << end.err;
    const std::string raw = ReadText(run.folder + "/sound.raw");
    const auto* samples = reinterpret_cast<const std::int16_t*>(raw.data());
    const long n = long(raw.size() / 2);
    const double rate = 48000;
    long first = -1, last = -1, crossings = 0;
    for (long i = 0; i < n; ++i)
        if (samples[i] != 0) {
            if (first < 0) first = i;
            last = i;
        }
    ASSERT_GT(first, 0) << "silent before the tone";
    ASSERT_LT(last, n - 1) << "silent after it";
    for (long i = first + 1; i <= last; ++i) crossings += (samples[i - 1] < 0) != (samples[i] < 0);
    const double seconds = double(last - first + 1) / rate;
    EXPECT_NEAR(seconds, 0.5, 0.05);
    EXPECT_NEAR(crossings / 2.0 / seconds, 1000, 20);
}

// A sound back end that SDL does not know: one quoted line, and on. The
// sound opens once the window shows, before a key typed into it is taken.
TEST_F(Window, AnUnknownSoundBackEndIsOneQuotedLine)
{
    const Started run = Start("window-audio-name", {{"SDL_AUDIODRIVER", "zz\npchost: x"}});
    const unsigned long w = WindowOf(run);
    ASSERT_NE(w, 0u);
    server->Type(w, "space");
    const RunResult end = FinishProgram(run, 20);
    EXPECT_EQ(end.status, 0) << end.err;
    EXPECT_EQ(std::count(end.err.begin(), end.err.end(), '\n'), 1) << end.err;
    EXPECT_EQ(end.err.rfind("pchost: no sound (", 0), 0u) << end.err;
    EXPECT_NE(end.err.find("zz\\npchost: x"), std::string::npos) << end.err;
}

// The processes whose environment holds `entry` ("NAME=value").
std::vector<std::string> ProcessesWith(const std::string& entry)
{
    std::vector<std::string> found;
    for (const std::string& pid : FolderNames("/proc")) {
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string environment = ReadText("/proc/" + pid + "/environ");
        for (std::size_t at = 0; at < environment.size();) {
            const std::size_t end = std::min(environment.find('\0', at), environment.size());
            if (environment.compare(at, end - at, entry) == 0) found.push_back(pid);
            at = end + 1;
        }
    }
    return found;
}

// The window and its sound start as a user's would (no sound back end
// named, no session bus, as under Xvfb or over ssh), with a home, a
// temporary and a runtime folder of the run's own: all three stay empty, no
// bus launcher is started (one planted first on the PATH would say so), and
// no process is left.
TEST_F(Window, MakesNoFilesAndStartsNoProcessOfItsOwn)
{
    const std::string home = FreshFolder("window-home"), tmp = FreshFolder("window-tmp"),
                      runtime = FreshFolder("window-runtime"), bin = FreshFolder("window-bin");
    std::ofstream(bin + "/dbus-launch") << "#!/bin/sh\necho \"$@\" >> \"" << bin << "/launched\"\nexit 1\n";
    chmod((bin + "/dbus-launch").c_str(), 0755);
    const char* path = std::getenv("PATH");
    const Started run = StartProgram(program, FreshFolder("window-audio"),
                                     {{"DISPLAY", server->Name()}, {"HOME", home}, {"TMPDIR", tmp},
                                      {"XDG_RUNTIME_DIR", runtime},
                                      {"PATH", bin + ":" + (path ? path : "/usr/bin:/bin")}});
    const unsigned long w = server->WaitForWindow("threebody", 10);
    ASSERT_NE(w, 0u) << ReadText(run.folder + "/stderr");
    server->Type(w, "space");  // taken once the sound has opened
    const RunResult end = FinishProgram(run, 20);
    EXPECT_EQ(end.status, 0) << end.err;
    for (const std::string& folder : {home, tmp, runtime}) {
        const auto names = FolderNames(folder);
        EXPECT_TRUE(names.empty()) << folder << ": " << (names.empty() ? "" : *names.begin());
    }
    EXPECT_EQ(FolderNames(bin), (std::set<std::string>{"dbus-launch"})) << ReadText(bin + "/launched");
    EXPECT_EQ(ProcessesWith("HOME=" + home), std::vector<std::string>{});
}

TEST_F(Window, TheExampleProgramRunsInAWindowToo)
{
    const Started run = Start("window-gallery", {}, GALLERY_PROGRAM);
    const unsigned long w = WindowOf(run, "gallery");
    ASSERT_NE(w, 0u);
    long lit = 0;
    EXPECT_TRUE(WaitFor([&] {
        lit = 0;
        for (std::uint32_t p : server->Grab(w).rgb) lit += p != 0;
        return lit > 3000 * 9;
    })) << lit << ": the picture at three times its size or more";
    server->Type(w, "Escape");
    const RunResult end = FinishProgram(run, 5);
    EXPECT_EQ(end.status, 0) << end.err;
}

// The X server ends, closes the program's connection, or another client
// destroys the window: one line, the trace closed, status 2.
TEST(LostDisplay, EndsTheRunWithOneLine)
{
    enum How { ServerEnds, ConnectionClosed, WindowDestroyed };
    for (const How how : {ServerEnds, ConnectionClosed, WindowDestroyed}) {
        SCOPED_TRACE(how);
        XServer server;
        std::string error;
        if (!server.Start(error)) GTEST_SKIP() << error;
        const std::string folder = FreshFolder("window-lost-" + std::to_string(how));
        const Started run = StartProgram(
            program, folder, {{"DISPLAY", server.Name()}, {"SDL_AUDIODRIVER", "dummy"}, {"PCHOST_TRACE", "t"}});
        const unsigned long w = server.WaitForWindow("threebody", 10);
        ASSERT_NE(w, 0u) << ReadText(folder + "/stderr");
        ASSERT_TRUE(WaitForFrames(folder + "/t", 20));
        if (how == ServerEnds) server.Stop();
        else if (how == ConnectionClosed) server.KillClient(w);
        else server.Destroy(w);
        const RunResult end = FinishProgram(run, 10);
        EXPECT_EQ(end.status, 2) << end.err;
        EXPECT_EQ(end.err.rfind("pchost: the display went away (", 0), 0u) << end.err;
        EXPECT_EQ(std::count(end.err.begin(), end.err.end(), '\n'), 1) << end.err;
        const std::string trace = ReadText(folder + "/t");
        const std::string last = trace.substr(trace.rfind('\n', trace.size() - 2) + 1);
        EXPECT_NE(last.find(" exit 2\n"), std::string::npos) << last;
    }
}

// How long the window takes to open here, from the start to the window
// made, into `seconds`: one run in `server` (folder `name`), ended by Escape.
void MeasureOpening(XServer& server, const std::map<std::string, std::string>& env, const std::string& name,
                    double& seconds)
{
    const Started run = StartProgram(program, FreshFolder(name), env);
    const unsigned long w = server.WaitForWindow("threebody", 30);
    ASSERT_NE(w, 0u) << ReadText(run.folder + "/stderr");
    seconds = Seconds() - run.start;
    server.Type(w, "Escape");
    ASSERT_EQ(FinishProgram(run, 10).status, 0);
}

// Sleeps until `moment` on the clock of Seconds().
void SleepUntil(double moment)
{
    const timespec t{time_t(moment), long((moment - double(time_t(moment))) * 1e9)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

// The X server ends at a spread of moments through the window's opening,
// from before the first connection to the first frames: each run ends with
// one line and status 2, never a crash, never a hang. The moments are
// counted from the start on the monotonic clock, over the time an opening
// takes here (measured first) and at least 300 ms.
TEST(LostDisplay, AtAnyMomentOfTheOpening)
{
    double opening = 0;
    {
        XServer server;
        std::string error;
        if (!server.Start(error)) GTEST_SKIP() << error;
        ASSERT_NO_FATAL_FAILURE(MeasureOpening(
            server, {{"DISPLAY", server.Name()}, {"SDL_AUDIODRIVER", "dummy"}}, "window-opening", opening));
    }
    const double span = std::max(0.3, 1.5 * opening);
    constexpr int Moments = 20;
    int connected = 0;
    for (int i = 0; i < Moments; ++i) {
        const double at = span * i / (Moments - 1);
        SCOPED_TRACE("the server ends " + std::to_string(int(at * 1000)) + " ms after the start");
        XServer server;
        std::string error;
        ASSERT_TRUE(server.Start(error)) << error;
        const Started run = StartProgram(program, FreshFolder("window-opening-" + std::to_string(i)),
                                         {{"DISPLAY", server.Name()}, {"SDL_AUDIODRIVER", "dummy"}});
        SleepUntil(run.start + at);
        server.Stop();
        const RunResult end = FinishProgram(run, 30);
        ASSERT_NE(end.status, -1) << "a hang";
        EXPECT_EQ(end.status, 2) << end.err;
        EXPECT_EQ(std::count(end.err.begin(), end.err.end(), '\n'), 1) << end.err;
        const bool lost = end.err.rfind("pchost: the display went away (", 0) == 0;
        const bool refused = end.err.rfind("pchost: cannot open a window (cannot connect to the X server", 0) == 0;
        EXPECT_TRUE(lost || refused) << end.err;
        connected += lost;
    }
    EXPECT_GE(connected, Moments / 2) << "most moments fall after the first connection";
}

// Another client destroys the window at a spread of moments from its
// creation to its first frames: each run ends with one line and status 2,
// as when the window goes later, never an abort or a hang. The window is
// taken away, not closed (a close asks through the window manager), so the
// run is lost as when the display goes.
TEST(LostDisplay, WindowDestroyedAtAnyMomentOfTheOpening)
{
    XServer server;
    std::string error;
    if (!server.Start(error)) GTEST_SKIP() << error;
    const std::map<std::string, std::string> env = {{"DISPLAY", server.Name()}, {"SDL_AUDIODRIVER", "dummy"},
                                                    {"PCHOST_TRACE", "t"}};
    double opening = 0;
    ASSERT_NO_FATAL_FAILURE(MeasureOpening(server, env, "window-destroyed", opening));
    const double span = std::max(0.3, 1.5 * opening);
    constexpr int Moments = 12;
    for (int i = 0; i < Moments; ++i) {
        const double at = span * i / (Moments - 1);
        SCOPED_TRACE("the window destroyed " + std::to_string(int(at * 1000)) + " ms after it was made");
        const Started run = StartProgram(program, FreshFolder("window-destroyed-" + std::to_string(i)), env);
        ASSERT_TRUE(server.DestroyNewWindow(at, StuckAfterSeconds));
        const RunResult end = FinishProgram(run, 30);
        ASSERT_NE(end.status, -1) << "a hang";
        EXPECT_EQ(end.status, 2) << end.err;
        EXPECT_EQ(end.err, "pchost: the display went away (another program destroyed the window)\n");
        const std::string trace = ReadText(run.folder + "/t");
        EXPECT_TRUE(trace.empty() || trace.ends_with(" exit 2\n"))
            << trace.substr(trace.size() - std::min<std::size_t>(trace.size(), 200));
    }
}

// Whether `pid` has a handler for `signo`.
bool Caught(pid_t pid, int signo)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0) return (std::strtoull(line.c_str() + 7, nullptr, 16) >> (signo - 1)) & 1;
    return false;
}

// SIGTERM at a spread of moments from the start through the window's
// opening: once the program has its handler (from its start on, before the
// window opens), the signal asks it to end as at any other time, status 0.
// Before that (the process still loading), the default ends it.
TEST(WindowOpening, ASignalWhileItOpensIsTheNormalEnd)
{
    XServer server;
    std::string error;
    if (!server.Start(error)) GTEST_SKIP() << error;
    const std::map<std::string, std::string> env = {{"DISPLAY", server.Name()}, {"SDL_AUDIODRIVER", "dummy"}};
    double opening = 0;
    ASSERT_NO_FATAL_FAILURE(MeasureOpening(server, env, "window-signal-opening", opening));
    constexpr int Moments = 12;
    int handled = 0;
    for (int i = 0; i < Moments; ++i) {
        const double at = opening * i / (Moments - 1);
        SCOPED_TRACE("SIGTERM " + std::to_string(int(at * 1000)) + " ms after the start");
        const Started run = StartProgram(program, FreshFolder("window-signal-opening-" + std::to_string(i)), env);
        SleepUntil(run.start + at);
        const bool caught = Caught(run.pid, SIGTERM);
        kill(run.pid, SIGTERM);
        const RunResult end = FinishProgram(run, 30);
        ASSERT_NE(end.status, -1) << "a hang";
        if (caught) {
            EXPECT_EQ(end.status, 0) << end.err;
            EXPECT_EQ(end.err, "");
        } else {
            EXPECT_TRUE(end.status == 0 || end.status == 128 + SIGTERM) << end.status << end.err;
        }
        handled += caught;
    }
    EXPECT_GE(handled, Moments / 2) << "most moments fall after the start, before the window opens";
}

TEST(NoDisplay, SaysHowToRunWithoutOne)
{
    struct Case {
        const char* what;
        std::map<std::string, std::string> env;
        const char* names;  // what the line must name
    };
    // The display's values in the line are quoted like the settings':
    // escaped and cut, so they can neither forge a line nor reach the terminal.
    const Case cases[] = {
        {"no display at all", {}, "DISPLAY and WAYLAND_DISPLAY are not set"},
        {"no X server where DISPLAY says", {{"DISPLAY", ":9999"}},
         "cannot connect to the X server at DISPLAY=\":9999\""},
        {"a line break in DISPLAY", {{"DISPLAY", ":79\nforged: line"}}, "DISPLAY=\":79\\nforged: line\""},
        {"a line break in SDL_VIDEODRIVER", {{"SDL_VIDEODRIVER", "x11\npchost: all fine"}},
         "SDL_VIDEODRIVER=\"x11\\npchost: all fine\""},
        {"an escape in WAYLAND_DISPLAY", {{"WAYLAND_DISPLAY", "w\x1b[2J"}}, "\"w\\x1b[2J\""},
        {"100 KB of SDL_VIDEODRIVER", {{"SDL_VIDEODRIVER", std::string(100000, 'a')}}, "SDL_VIDEODRIVER=\"aaa"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto env = c.env;
        env.emplace("PCHOST_SCREENSHOT", "s.png");
        const RunResult run = RunProgram(program, FreshFolder("nodisplay"), env);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find(c.names), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("PCHOST=headless"), std::string::npos) << run.err;
        EXPECT_LT(run.err.size(), 400u);
        const auto control = [](char ch) { return std::iscntrl(static_cast<unsigned char>(ch)) != 0; };
        const std::string line = run.err.substr(0, run.err.find_last_not_of('\n') + 1);
        EXPECT_TRUE(std::none_of(line.begin(), line.end(), control)) << run.err;
    }
}

}  // namespace
