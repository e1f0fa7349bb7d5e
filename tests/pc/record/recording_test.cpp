// The real programs recorded as one animated GIF, against the PNG recording
// of the same run; and what an interrupted recording leaves on disk.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/gif_plays.hpp"
#include "testing/gif_read.hpp"
#include "testing/png_read.hpp"
#include "testing/child.hpp"

namespace {

std::vector<unsigned char> Bytes(const std::string& path)
{
    const std::string text = ReadText(path);
    return {text.begin(), text.end()};
}

// The times (ms) of the trace's lines that contain `what`.
std::vector<long> Times(const std::string& trace, const std::string& what)
{
    std::vector<long> times;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);)
        if (line.find(what) != std::string::npos) times.push_back(std::atol(line.c_str()));
    return times;
}

// Records `program` headless with `keys` both ways and checks that the GIF
// plays the PNG frames (ExpectGifPlays), each ending at its pause in the
// trace, the run at the switch back to text mode.
void ExpectGifPlaysPngs(const std::string& program, const std::string& keys)
{
    const std::string name = program.substr(program.rfind('/') + 1);
    const std::string pngs = FreshFolder("record-png-" + name), gif = FreshFolder("record-gif-" + name);
    ASSERT_EQ(RunProgram(program, pngs,
                         {{"PCHOST", "headless"}, {"PCHOST_KEYS", keys}, {"PCHOST_RECORD", "d"}, {"PCHOST_TRACE", "t"}})
                  .status,
              0);
    const RunResult run = RunProgram(program, gif, {{"PCHOST", "headless"}, {"PCHOST_KEYS", keys}, {"PCHOST_RECORD", "run.gif"}});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(FolderNames(gif), (std::set<std::string>{"run.gif", "stdout", "stderr"}));

    const std::string trace = ReadText(pngs + "/t");
    const std::vector<long> pauses = Times(trace, " delay ");
    const std::vector<long> end = Times(trace, " mode 3");
    ASSERT_FALSE(pauses.empty());
    ASSERT_EQ(end.size(), 1u);
    std::vector<PlayedFrame> frames;
    for (std::size_t n = 0; n < pauses.size(); ++n) {
        char file[40];
        std::snprintf(file, sizeof file, "/d/frame-%06zu.png", n + 1);
        IndexedImage png;
        ASSERT_TRUE(ReadIndexedPng(pngs + file, png)) << file;
        PlayedFrame f{std::uint64_t(pauses[n]), {}};
        for (unsigned char p : png.pixels) f.colours.push_back(png.palette[p]);
        frames.push_back(std::move(f));
    }
    GifMovie movie;
    std::string error;
    ASSERT_TRUE(ReadGif(Bytes(gif + "/run.gif"), movie, error)) << error;
    ExpectGifPlays(movie, frames, std::uint64_t(end[0]));
}

TEST(Recording, TheGifPlaysThePngFramesAtTheProgramsSpeed)
{
    // The beep's frame comes 5 ms after the last tick: the last image still
    // shows it.
    ExpectGifPlaysPngs(THREEBODY_PROGRAM, "2001:32");
}

TEST(Recording, APaletteThatTurnsGivesEachImageItsColours)
{
    ExpectGifPlaysPngs(GALLERY_PROGRAM, "60:32");
}

// PCHOST_CAPTURE=shown writes the PNG screenshot as the screen is shown,
// 1600 x 1200, each pixel of the 320 x 200 one 5 wide and 6 tall; a GIF
// screenshot stays the screen's own pixels.
TEST(Recording, AScreenshotAsShownIsTheScreenEnlargedToFourByThree)
{
    const std::string dir = FreshFolder("record-shown");
    const auto shoot = [&](const char* capture, const char* file) {
        return RunProgram(GALLERY_PROGRAM, dir, {{"PCHOST", "headless"}, {"PCHOST_KEYS", "3:32"},
                                                 {"PCHOST_CAPTURE", capture}, {"PCHOST_SCREENSHOT", file}});
    };
    ASSERT_EQ(shoot("screen", "screen.png").status, 0);
    ASSERT_EQ(shoot("shown", "shown.png").status, 0);
    ASSERT_EQ(shoot("shown", "shown.gif").status, 0);
    IndexedImage screen, shown;
    ASSERT_TRUE(ReadIndexedPng(dir + "/screen.png", screen));
    ASSERT_TRUE(ReadIndexedPng(dir + "/shown.png", shown));
    ASSERT_EQ(screen.width, 320);
    ASSERT_EQ(shown.width, 1600);
    ASSERT_EQ(shown.height, 1200);
    EXPECT_EQ(shown.palette, screen.palette);
    long wrong = 0;
    for (int y = 0; y < 1200; ++y)
        for (int x = 0; x < 1600; ++x)
            wrong += shown.pixels[std::size_t(y) * 1600 + std::size_t(x)] !=
                     screen.pixels[std::size_t(y / 6) * 320 + std::size_t(x / 5)];
    EXPECT_EQ(wrong, 0) << "nearest neighbour, 5 x 6";
    GifMovie gif;
    std::string error;
    ASSERT_TRUE(ReadGif(Bytes(dir + "/shown.gif"), gif, error)) << error;
    ASSERT_EQ(gif.images.size(), 1u);
    EXPECT_EQ(gif.images[0].colours.size(), 64000u);
}

// A run ended by a signal, 50 frames in (0.25 s, 12 ticks), leaves a whole
// GIF; one killed leaves nothing, not even a temporary file.
TEST(Recording, AnInterruptedRunLeavesAWholeGifOrNone)
{
    for (int signo : {SIGTERM, SIGKILL}) {
        // The trace, watched for the frames, lies outside the run's folder.
        const std::string trace = FreshFolder("record-killed-trace") + "/t";
        const Started run = StartProgram(THREEBODY_PROGRAM, FreshFolder("record-killed"),
                                         {{"PCHOST", "headless"}, {"PCHOST_KEYS", "100000000:32"},
                                          {"PCHOST_REALTIME", "1"}, {"PCHOST_RECORD", "run.gif"},
                                          {"PCHOST_TRACE", trace}});
        ASSERT_TRUE(WaitForLines(trace, 2 + 50)) << "the run did not start";
        kill(run.pid, signo);
        const RunResult end = FinishProgram(run);
        if (signo == SIGKILL) {
            EXPECT_EQ(end.status, 128 + SIGKILL);
            EXPECT_EQ(FolderNames(run.folder), (std::set<std::string>{"stdout", "stderr"}));
            continue;
        }
        ASSERT_EQ(end.status, 0) << end.err;
        EXPECT_EQ(FolderNames(run.folder), (std::set<std::string>{"run.gif", "stdout", "stderr"}));
        GifMovie movie;
        std::string error;
        ASSERT_TRUE(ReadGif(Bytes(run.folder + "/run.gif"), movie, error)) << error;
        long played_cs = 0;
        for (const GifStill& image : movie.images) played_cs += image.delay_cs;
        EXPECT_GE(played_cs, 12 * 2) << "the ticks so far, in time";
    }
}

}  // namespace
