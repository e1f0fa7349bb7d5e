// The real threebody in a window of a private X server.
#include <signal.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/png_read.hpp"
#include "tests/run_program.hpp"
#include "tests/xserver.hpp"

namespace {

const std::string program = THREEBODY_PROGRAM;

// All tests of the suite share one X server, started once before the first of them. A failed start
// leaves server null and the reason in error, and SetUp then skips each test, so the test bodies
// use server without a check.
class Window : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = std::make_unique<XServer>();
        if (!server->Start(error)) server.reset();
    }
    static void TearDownTestSuite() { server.reset(); }
    void SetUp() override
    {
        if (!server) GTEST_SKIP() << error;
    }

    // env is a copy, and emplace leaves a key that is already there alone: a test that passes its
    // own SDL_AUDIODRIVER, as the sound test does with "disk", keeps it, and the rest get "dummy".
    Started Start(const std::string& name, std::map<std::string, std::string> env = {},
                  const std::string& which = program)
    {
        env.emplace("DISPLAY", server->Name());
        env.emplace("SDL_AUDIODRIVER", "dummy");
        return StartProgram(which, FreshFolder(name), env);
    }
    // Waits up to 10 s. ASSERT_NE cannot be used in a function that returns a value, so a missing
    // window comes back as 0 and the caller has to assert on it before typing or grabbing.
    unsigned long WindowOf(const Started& run, const std::string& title = "threebody")
    {
        const unsigned long w = server->WaitForWindow(title, 10);
        EXPECT_NE(w, 0u) << ReadText(run.folder + "/stderr");
        return w;
    }

    static inline std::unique_ptr<XServer> server;
    static inline std::string error;
};

TEST_F(Window, ShowsTheHeadlessPictureAtFourToThree)
{
    const Started run = Start("window-picture", {{"PCHOST_SCREENSHOT", "s.png"}});
    const unsigned long w = WindowOf(run);
    ASSERT_NE(w, 0u);
    usleep(300000);
    server->Type(w, "space");
    usleep(250000);  // the beep lasts 500 ms, and the picture stands still through it
    const WindowImage shown = server->Grab(w);
    // The run has to end before s.png is read, or the file might not be complete.
    const RunResult end = FinishProgram(run, 10);
    ASSERT_EQ(end.status, 0) << end.err;

    // Needed first: with width and height 0 the two checks below would hold, as 0 * 3 == 0 * 4 and
    // 0 % 320 == 0.
    ASSERT_GT(shown.width, 0);
    EXPECT_EQ(shown.width * 3, shown.height * 4) << shown.width << "x" << shown.height;
    EXPECT_EQ(shown.width % 320, 0) << "a whole multiple of the screen";
    IndexedImage shot;
    ASSERT_TRUE(ReadIndexedPng(run.folder + "/s.png", shot));
    long matching = 0, lit = 0;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) {
            // Maps the centre of a window pixel back to the screen pixel it shows. In a 960 x 720
            // window a screen row is 3.6 pixels high: y = 3 gives 3.5 * 200 / 720 = 0.97, row 0,
            // and y = 4 gives 1.25, row 1.
            const int sx = int((x + 0.5) * 320 / shown.width), sy = int((y + 0.5) * 200 / shown.height);
            const auto& c = shot.palette[shot.pixels[sy * 320 + sx]];
            // Packed as red, green, blue from the high byte down, the layout the grabbed pixels
            // are compared in.
            const std::uint32_t expected = std::uint32_t(c[0]) << 16 | c[1] << 8 | c[2];
            const std::uint32_t got = shown.rgb[std::size_t(y) * shown.width + x];
            matching += got == expected;
            lit += got != 0;
        }
    EXPECT_GT(lit, 1000) << "the dial and its needles";
    // Half a percent may differ, which is 3456 pixels of a 960 x 720 window.
    EXPECT_GE(double(matching) / (double(shown.width) * shown.height), 0.995);
}

TEST_F(Window, ClosingTheWindowOrASignalEndsItPromptly)
{
    for (const char* how : {"close", "SIGTERM", "SIGINT"}) {
        const Started run = Start(std::string("window-end-") + how, {{"PCHOST_TRACE", "t"}});
        const unsigned long w = WindowOf(run);
        ASSERT_NE(w, 0u);
        usleep(300000);
        const double asked = Seconds();
        // The std::string makes this a comparison of text, not of addresses. Below, index 3 tells
        // the signals apart: 'T' in SIGTERM, 'I' in SIGINT.
        if (std::string(how) == "close") server->Close(w);
        else kill(run.pid, how[3] == 'T' ? SIGTERM : SIGINT);
        usleep(100000);
        EXPECT_FALSE(server->IsMapped(w)) << how << ": the window goes at once";
        const RunResult end = FinishProgram(run, 5);
        EXPECT_EQ(end.status, 0) << how << ": " << end.err;
        // Both terms count from the start of the run: asked 2.0 s into it and ended at 2.3 s
        // leaves 0.3 s for the shutdown.
        EXPECT_LT(end.seconds - (asked - run.start), 1.0) << how;
        const std::string trace = ReadText(run.folder + "/t");
        EXPECT_NE(trace.find(" mode 3\n"), std::string::npos) << how;
    }
}

TEST_F(Window, TypedKeysReachTheProgram)
{
    const Started run = Start("window-keys", {{"PCHOST_TRACE", "t"}});
    const unsigned long w = WindowOf(run);
    ASSERT_NE(w, 0u);
    usleep(200000);
    server->Type(w, "F12");
    usleep(50000);
    // The screenshot key and Alt+Enter are the host's, not the program's.
    // (Alt+Ctrl+F5 never reaches a client: the X server's keymap takes it
    // to switch consoles.)
    server->Type(w, "ctrl+F5 alt+Return alt+Return");
    server->Type(w, "shift+a Return Escape");
    const RunResult end = FinishProgram(run, 5);
    ASSERT_EQ(end.status, 0) << end.err;
    const std::string trace = ReadText(run.folder + "/t");
    std::string keys;
    std::istringstream in(trace);
    // Keeps the order of the key lines and cuts what stands before "keyin", so that the result
    // does not depend on the rest of the line.
    for (std::string line; std::getline(in, line);)
        if (line.find(" keyin ") != std::string::npos) keys += line.substr(line.find("keyin")) + ";";
    // The whole list is compared, so a host key that leaked through would fail the test as surely
    // as a lost or reordered one. Shift+A arrives as 65, the capital letter.
    EXPECT_EQ(keys, "keyin 0 134;keyin 65;keyin 13;keyin 27;");
}

// The window shows each frame as drawn: the triangle, and every body on it,
// which display memory has lost again by the pause.
TEST_F(Window, MidRunItShowsTheTriangleAndEveryBody)
{
    const Started run = Start("window-drawn");
    const unsigned long w = WindowOf(run);
    ASSERT_NE(w, 0u);
    usleep(500000);
    const WindowImage shown = server->Grab(w);
    server->Type(w, "Escape");
    const RunResult end = FinishProgram(run, 5);
    ASSERT_EQ(end.status, 0) << end.err;
    ASSERT_GT(shown.width, 0);
    // Outside the dial (the upper left 64 x 64 of the screen), which has
    // needles of the same colours.
    std::map<std::uint32_t, long> outside;
    // The border test multiplies instead of dividing, so no rounding enters. At 960 x 720 the
    // dial's square ends before x = 192 (192 * 320 = 64 * 960) and before y = 231, the first row
    // with y * 200 >= 46080.
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x)
            if (x * 320 >= 64 * shown.width || y * 200 >= 64 * shown.height)
                ++outside[shown.rgb[std::size_t(y) * shown.width + x]];
    EXPECT_GT(outside[0x0000FF], 100) << "the triangle, colour 35";
    // Body 1 has mass 1 and so a circle of radius 1, just a few screen pixels, hence the low
    // bound; body 2 has radius 10. A colour that is absent reads as 0 from the map and fails its
    // check.
    EXPECT_GT(outside[0xFF0000], 0) << "body 1, colour 143";
    EXPECT_GT(outside[0x00FF00], 100) << "body 2, colour 71";
    EXPECT_GT(outside[0xFFFFFF], 10) << "body 3, colour 251";
}

// Ctrl+F5 saves the picture as shown, Ctrl+Shift+F5 starts and stops a GIF
// recording; the program never sees those keys.
TEST_F(Window, TheCaptureKeysSaveFilesTheProgramDoesNotSee)
{
    const Started run = Start("window-capture", {{"PCHOST_TRACE", "t"}});
    const unsigned long w = WindowOf(run);
    ASSERT_NE(w, 0u);
    usleep(300000);
    server->Type(w, "ctrl+F5");
    usleep(100000);
    server->Type(w, "ctrl+shift+F5");
    usleep(400000);
    server->Type(w, "ctrl+shift+F5");
    usleep(100000);
    server->Type(w, "Escape");
    const RunResult end = FinishProgram(run, 5);
    ASSERT_EQ(end.status, 0) << end.err;
    // Both kinds of file draw on one counter, so the recording after picture 0001 is 0002. The
    // exact match also rules out any other message.
    EXPECT_EQ(end.err, "pchost: wrote threebody-0001.png\npchost: recording (the same key ends it)\n"
                       "pchost: wrote threebody-0002.gif\n");
    IndexedImage shot;
    ASSERT_TRUE(ReadIndexedPng(run.folder + "/threebody-0001.png", shot));
    long triangle = 0;
    // Starting at 64 both ways keeps the dial and its blue rim out of the count.
    for (int y = 64; y < 200; ++y)
        for (int x = 64; x < 320; ++x) triangle += shot.pixels[std::size_t(y) * 320 + std::size_t(x)] == 35;
    EXPECT_GT(triangle, 20) << "the frame as the window shows it";
    const std::string gif = ReadText(run.folder + "/threebody-0002.gif");
    EXPECT_EQ(gif.substr(0, 6), "GIF89a");
    // The GIF trailer is the byte 0x3B, which is ';'.
    EXPECT_EQ(gif.back(), ';') << "a whole file, its trailer last";
    const std::string trace = ReadText(run.folder + "/t");
    EXPECT_EQ(trace.find(" keyin 0 63"), std::string::npos) << "F5 never reached the program";
    // Escape must be in the trace: it shows that keys are recorded there at all, without which the
    // check above would prove nothing.
    EXPECT_NE(trace.find(" keyin 27\n"), std::string::npos);
}

TEST_F(Window, TheSpeakerBeepsAThousandHertzForHalfASecond)
{
    // SDL's disk driver writes the samples to a file instead of a sound device, so the tone can be
    // measured after the run.
    const Started run = Start("window-sound", {{"PCHOST_KEYS", "20:32"}, {"SDL_AUDIODRIVER", "disk"},
                                               {"SDL_DISKAUDIOFILE", "sound.raw"}});
    const RunResult end = FinishProgram(run, 20);
    ASSERT_EQ(end.status, 0) << end.err;
    const std::string raw = ReadText(run.folder + "/sound.raw");
    const auto* samples = reinterpret_cast<const std::int16_t*>(raw.data());
    // Two bytes to a sample in a single channel: at 48000 samples a second, one second takes 96000
    // bytes.
    const long n = long(raw.size() / 2);
    const double rate = 48000;
    long first = -1, last = -1, crossings = 0;
    for (long i = 0; i < n; ++i)
        if (samples[i] != 0) {
            if (first < 0) first = i;
            last = i;
        }
    // Fails for a file with no sound too, where first is still -1.
    ASSERT_GT(first, 0) << "silent before the tone";
    ASSERT_LT(last, n - 1) << "silent after it";
    // Counts changes of sign, with 0 taken as positive. A wave has two in each period, so half a
    // second at 1000 Hz gives about 1000, and 1000 / 2 / 0.5 is 1000 Hz again.
    for (long i = first + 1; i <= last; ++i) crossings += (samples[i - 1] < 0) != (samples[i] < 0);
    const double seconds = double(last - first + 1) / rate;
    EXPECT_NEAR(seconds, 0.5, 0.05);
    EXPECT_NEAR(crossings / 2.0 / seconds, 1000, 20);
}

TEST_F(Window, TheExampleProgramRunsInAWindowToo)
{
    const Started run = Start("window-gallery", {}, GALLERY_PROGRAM);
    const unsigned long w = WindowOf(run, "gallery");
    ASSERT_NE(w, 0u);
    usleep(300000);
    const WindowImage shown = server->Grab(w);
    long lit = 0;
    for (std::uint32_t p : shown.rgb) lit += p != 0;
    // At three times its size a screen pixel covers at least 3 x 3 = 9 window pixels, so this asks
    // for more than 3000 lit screen pixels.
    EXPECT_GT(lit, 3000 * 9) << "the picture at three times its size or more";
    server->Type(w, "Escape");
    const RunResult end = FinishProgram(run, 5);
    EXPECT_EQ(end.status, 0) << end.err;
}

// The X server ends, closes the program's connection, or another client
// destroys the window: one line, the trace closed, status 2, in a second.
TEST(LostDisplay, EndsTheRunWithOneLine)
{
    enum How { ServerEnds, ConnectionClosed, WindowDestroyed };
    for (const How how : {ServerEnds, ConnectionClosed, WindowDestroyed}) {
        SCOPED_TRACE(how);
        // A server for each case, apart from the one the Window tests share, because the first
        // case stops it.
        XServer server;
        std::string error;
        if (!server.Start(error)) GTEST_SKIP() << error;
        const std::string folder = FreshFolder("window-lost-" + std::to_string(how));
        const Started run = StartProgram(
            program, folder, {{"DISPLAY", server.Name()}, {"SDL_AUDIODRIVER", "dummy"}, {"PCHOST_TRACE", "t"}});
        const unsigned long w = server.WaitForWindow("threebody", 10);
        ASSERT_NE(w, 0u) << ReadText(folder + "/stderr");
        usleep(300000);
        const double asked = Seconds();
        if (how == ServerEnds) server.Stop();
        else if (how == ConnectionClosed) server.KillClient(w);
        else server.Destroy(w);
        const RunResult end = FinishProgram(run, 5);
        EXPECT_EQ(end.status, 2) << end.err;
        // rfind with position 0 can match at the very start only, so this tests for a prefix.
        EXPECT_EQ(end.err.rfind("pchost: the display went away (", 0), 0u) << end.err;
        EXPECT_EQ(std::count(end.err.begin(), end.err.end(), '\n'), 1) << end.err;
        EXPECT_LT(end.seconds - (asked - run.start), 1.0);
        const std::string trace = ReadText(folder + "/t");
        // Takes the last line: the search starts before the final newline and finds the one ahead
        // of it. For "a\nb\n" it starts at 2, finds 1 and leaves "b\n". With a single line npos +
        // 1 wraps to 0, and the whole text is taken.
        const std::string last = trace.substr(trace.rfind('\n', trace.size() - 2) + 1);
        EXPECT_NE(last.find(" exit 2\n"), std::string::npos) << last;
    }
}

TEST(NoDisplay, SaysHowToRunWithoutOne)
{
    struct Case {
        const char* what;
        std::map<std::string, std::string> env;
        const char* names;  // what the line must name
    };
    // The two cases fail at different points, one with no display named and one with a name that
    // nothing answers to, and each needs its own wording.
    const Case cases[] = {
        {"no display at all", {}, "DISPLAY and WAYLAND_DISPLAY are not set"},
        {"no X server where DISPLAY says", {{"DISPLAY", ":9999"}}, "cannot connect to the X server at DISPLAY=\":9999\""},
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
    }
}

}  // namespace
