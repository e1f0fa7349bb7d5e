// The real threebody binary, headless, as a user or a recording script runs it.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/golden.hpp"
#include "testing/png_read.hpp"
#include "testing/child.hpp"

namespace {

const std::string program = THREEBODY_PROGRAM;

IndexedImage Picture(const std::string& path)
{
    IndexedImage image;
    EXPECT_TRUE(ReadIndexedPng(path, image)) << path;
    return image;
}

std::string FrameFile(const std::string& dir, int n)
{
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06d.png", n);
    return dir + name;
}

bool OnlyTheDial(const IndexedImage& image)
{
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.pixels[y * image.width + x] != 0 && (x > 60 || y > 60)) return false;
    return true;
}

void ExpectPicture(const std::string& name, const IndexedImage& image)
{
    ExpectGolden(name, Fingerprint(image.pixels.data(), image.pixels.size(), image.palette));
}

TEST(ThreebodyRun, RecordsEveryFrameTheBeepAndTheEnd)
{
    const std::string dir = FreshFolder("smoke");
    const RunResult run = RunProgram(program, dir,
                                     {{"PCHOST", "headless"}, {"PCHOST_KEYS", "1000:32"}, {"PCHOST_RECORD", "d"},
                                      {"PCHOST_SCREENSHOT", "s.png"}, {"PCHOST_TRACE", "t"}, {"PCHOST_VIEW", "memory"}});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "");

    // 1000 frames and the picture at the beep.
    EXPECT_TRUE(ReadText(FrameFile(dir + "/d", 1002)).empty());
    const IndexedImage first = Picture(FrameFile(dir + "/d", 1));
    ASSERT_EQ(first.width, 320);
    ASSERT_EQ(first.height, 200);
    ASSERT_EQ(first.palette.size(), 256u);
    // The bodies stand until after the pause; the triangle is erased before
    // it, and with it the bodies' pixels on row 100.
    EXPECT_EQ(first.pixels[91 * 320 + 160], 71) << "body 2";
    EXPECT_EQ(first.pixels[98 * 320 + 250], 251) << "body 3";
    EXPECT_EQ(first.pixels[100 * 320 + 120], 0) << "body 1, under the erased triangle";
    EXPECT_EQ(first.pixels[100 * 320 + 140], 0) << "the triangle";
    EXPECT_EQ(first.palette[123], (std::array<unsigned char, 3>{109, 0, 0})) << "27 of 63 shown as 109 of 255";
    EXPECT_EQ(first.palette[251], (std::array<unsigned char, 3>{255, 255, 255}));

    const IndexedImage beep = Picture(FrameFile(dir + "/d", 1001));
    const IndexedImage last = Picture(FrameFile(dir + "/d", 1000));
    const IndexedImage shot = Picture(dir + "/s.png");
    EXPECT_TRUE(OnlyTheDial(beep)) << "during the beep: the dial and the needles only";
    EXPECT_EQ(shot.pixels, beep.pixels);
    EXPECT_EQ(shot.palette, beep.palette);
    EXPECT_NE(last.pixels, beep.pixels);

    const std::vector<std::string> trace = Lines(ReadText(dir + "/t"));
    ASSERT_GE(trace.size(), 1009u);
    EXPECT_EQ(trace[0], "0 mode 19");
    EXPECT_EQ(trace[1], "0 dac 0 256");
    EXPECT_EQ(trace[2], "0 delay 5");
    EXPECT_EQ(trace[1001], "4995 delay 5");
    const std::vector<std::string> tail(trace.begin() + 1002, trace.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"5000 keyin 32", "5000 sound 1000", "5000 delay 500", "5500 nosound",
                                              "5500 getch 32", "5500 mode 3", "5500 exit 0"}));
}

TEST(ThreebodyRun, OneFrameRunsEvenForTheFirstKey)
{
    const std::string dir = FreshFolder("one");
    const RunResult run = RunProgram(program, dir, {{"PCHOST", "headless"}, {"PCHOST_KEYS", "1:0:59"}, {"PCHOST_TRACE", "t"}});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> trace = Lines(ReadText(dir + "/t"));
    EXPECT_EQ(trace, (std::vector<std::string>{"0 mode 19", "0 dac 0 256", "0 delay 5", "5 keyin 0 59", "5 sound 1000",
                                               "5 delay 500", "505 nosound", "505 getch 0", "505 getch 59",
                                               "505 mode 3", "505 exit 0"}));
}

TEST(ThreebodyRun, GoldenPictures)
{
    const std::string dir = FreshFolder("golden");
    ASSERT_EQ(RunProgram(program, dir,
                         {{"PCHOST", "headless"}, {"PCHOST_KEYS", "600:13"}, {"PCHOST_RECORD", "."}, {"PCHOST_VIEW", "memory"}})
                  .status,
              0);
    for (int n : {1, 2, 100, 600, 601}) ExpectPicture("frame " + std::to_string(n), Picture(FrameFile(dir, n)));
}

// The default view shows what each frame drew, as the PC's monitor did while
// the frame was being drawn: the triangle, and body 1 on it, which display
// memory has lost again by the pause.
TEST(ThreebodyRun, TheDrawnViewShowsTheTriangleAndEveryBody)
{
    std::string shots[2];
    for (const char* view : {"drawn", "memory"}) {
        const std::string dir = FreshFolder(std::string("view-") + view);
        const RunResult run = RunProgram(program, dir,
                                         {{"PCHOST", "headless"}, {"PCHOST_KEYS", "600:13"}, {"PCHOST_VIEW", view},
                                          {"PCHOST_RECORD", "d"}, {"PCHOST_SCREENSHOT", "s.png"}});
        ASSERT_EQ(run.status, 0) << run.err;
        shots[view[0] == 'm'] = ReadText(dir + "/s.png");
        if (view[0] == 'm') continue;
        const IndexedImage first = Picture(FrameFile(dir + "/d", 1));
        EXPECT_EQ(first.pixels[100 * 320 + 140], 35) << "the triangle";
        EXPECT_EQ(first.pixels[100 * 320 + 120], 143) << "body 1, drawn over the triangle";
        EXPECT_EQ(first.pixels[91 * 320 + 160], 71) << "body 2";
        EXPECT_EQ(first.pixels[98 * 320 + 250], 251) << "body 3";
        for (int n : {1, 2, 600}) ExpectPicture("drawn frame " + std::to_string(n), Picture(FrameFile(dir + "/d", n)));
        EXPECT_TRUE(OnlyTheDial(Picture(FrameFile(dir + "/d", 601)))) << "nothing is drawn during the beep";
    }
    EXPECT_FALSE(shots[0].empty());
    EXPECT_EQ(shots[0], shots[1]) << "the screenshot after the beep is the same in both views";
}

// Some 30,000 frames in, the bodies are tens of thousands of pixels apart:
// the triangle's long edges still cut the dial exactly where the true lines run.
TEST(ThreebodyRun, GoldenPictureFarIntoTheRun)
{
    const std::string dir = FreshFolder("far");
    const RunResult run = RunProgram(program, dir,
                                     {{"PCHOST", "headless"}, {"PCHOST_KEYS", "30000:32"}, {"PCHOST_SCREENSHOT", "s.png"},
                                      {"PCHOST_VIEW", "memory"}});
    ASSERT_EQ(run.status, 0) << run.err;
    ExpectPicture("frame 30001", Picture(dir + "/s.png"));
}

// A signal ends the run as a key does; a second one, at once, the trace
// written out to its last line and no temporary file left. The first comes
// once the run has drawn a frame, the second once the first is in the trace
// (one still pending when the next comes would count once).
TEST(ThreebodyRun, SignalsEndTheRun)
{
    for (int signals : {1, 2}) {
        SCOPED_TRACE(signals);
        const Started run = StartProgram(program, FreshFolder("signal"),
                                         {{"PCHOST", "headless"}, {"PCHOST_KEYS", "100000000:32"},
                                          {"PCHOST_REALTIME", "1"}, {"PCHOST_TRACE", "t"}, {"PCHOST_RECORD", "d"}});
        ASSERT_TRUE(WaitForText(run.folder + "/t", " delay 5\n")) << "the run did not start";
        kill(run.pid, SIGTERM);
        if (signals == 2) {
            ASSERT_TRUE(WaitForText(run.folder + "/t", " quit signal 15\n"));
            kill(run.pid, SIGTERM);
        }
        const RunResult end = FinishProgram(run);
        const std::string trace = ReadText(run.folder + "/t");
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.back(), '\n');
        if (signals == 1) {
            EXPECT_EQ(end.status, 0) << end.err;
            EXPECT_NE(trace.find(" quit signal 15\n"), std::string::npos);
            EXPECT_NE(trace.find(" getch 27\n"), std::string::npos) << "the key wait ends as if Esc were pressed";
            EXPECT_NE(trace.find(" exit 0\n"), std::string::npos);
        } else {
            EXPECT_EQ(end.status, 128 + SIGTERM);
            EXPECT_NE(trace.find(" delay 5\n"), std::string::npos) << "the lines before it are all there";
            const std::string last = trace.substr(trace.rfind('\n', trace.size() - 2) + 1);
            EXPECT_EQ(last.substr(last.find(' ')), " quit signal 15 at once\n") << "the trace's last line";
        }
        EXPECT_NE(std::system(("ls -a " + run.folder + "/d | grep -q part").c_str()), 0) << "a temporary file is left";
    }
}

TEST(ThreebodyRun, RefusesToStartWithoutAKeyboard)
{
    const std::string dir = FreshFolder("nokeys");
    const RunResult run = RunProgram(program, dir, {{"PCHOST", "headless"}, {"PCHOST_SCREENSHOT", "s.png"}});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
    EXPECT_NE(run.err.find("PCHOST_KEYS"), std::string::npos) << run.err;
    EXPECT_TRUE(ReadText(dir + "/s.png").empty());
}

TEST(ThreebodyRun, ABadSettingStopsItBeforeItStarts)
{
    // What only a run shows: the grammar of each setting is the library's
    // table (Settings.ABadSettingIsNamed); here the recorders' own checks,
    // the paths, and what a refusal leaves.
    const std::pair<std::map<std::string, std::string>, std::string> cases[] = {
        {{{"PCHOST_KEYS", "10:32"}, {"PCHOST_SCREENSHOT", "s.bmp"}}, "PCHOST_SCREENSHOT: \"s.bmp\" does not end in"},
        {{{"PCHOST_KEYS", "10:32"}, {"PCHOST_RECORD", "frames"}, {"PCHOST_SCREENSHOT", "no/such/s.png"}},
         "PCHOST_SCREENSHOT:"},
        {{{"PCHOST_KEYS", "10:32"}, {"PCHOST_TRACE", "."}}, "PCHOST_TRACE:"},
        // A value is shown on one short line, whatever it holds.
        {{{"PCHOST_KEYS", "10:32"}, {"PCHOST_SCREENSHOT", std::string(100000, 'x') + "/s.png"}}, "xxx\"..."},
        // Refused after the check made the record folders: they go again.
        {{{"PCHOST_RECORD", "frames/a/b"}}, "no keyboard"},
        {{{"PCHOST", "sdl"}, {"PCHOST_KEYS", "10:32"}, {"PCHOST_RECORD", "frames/a/b"}}, "pchost: "},  // no display
    };
    for (auto [env, message] : cases) {
        const std::string dir = FreshFolder("bad");
        env.emplace("PCHOST", "headless");  // unless the case names a host
        const RunResult run = RunProgram(program, dir, env);
        EXPECT_EQ(run.status, 2) << message;
        EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
        EXPECT_LT(run.err.size(), 300u);
        EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
        EXPECT_TRUE(ReadText(dir + "/frames/frame-000001.png").empty());
        EXPECT_NE(std::system(("test -e " + dir + "/frames").c_str()), 0) << "nothing is half-made";
    }
}

}  // namespace
