// The short examples, headless, each ended by its scripted keys: they end
// normally, and their pictures at the frames that show their idea are the
// golden ones.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/child.hpp"
#include "testing/golden.hpp"
#include "testing/png_read.hpp"

namespace {

struct Example {
    const char* what;     // the program's name, and its pictures' in the table
    const char* program;  // its path
    const char* keys;     // PCHOST_KEYS that end it
    std::vector<int> frames;
};

const Example examples[] = {
    {"plot", PLOT_PROGRAM, "2:32", {1}},
    {"cycling", CYCLING_PROGRAM, "30:32", {1, 30}},  // the same pixels, the palette turned
    {"wireframe", WIREFRAME_PROGRAM, "70:32", {1, 61}},  // perspective, then parallel
    // Right three times, F1 (an extended key it ignores), down twice, up, left; then Esc.
    {"arrows", ARROWS_PROGRAM, "2:0:77,3:0:77,4:0:77,5:0:59,6:0:80,7:0:80,8:0:72,9:0:75,11:27", {1, 10}},
    {"orbit", ORBIT_PROGRAM, "400:32", {400}},
    {"lissajous", LISSAJOUS_PROGRAM, "721:32", {360, 720}},
    {"palette", PALETTE_PROGRAM, "2:32", {1}},
};

TEST(ExamplesRun, EachEndsOnItsKeysWithItsPictures)
{
    for (const Example& e : examples) {
        SCOPED_TRACE(e.what);
        const std::string dir = FreshFolder(e.what);
        const RunResult run = RunProgram(e.program, dir, {{"PCHOST", "headless"}, {"PCHOST_KEYS", e.keys},
                                                          {"PCHOST_RECORD", "."}, {"PCHOST_TRACE", "t"}});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(ReadText(dir + "/t").find(" mode 3\n"), std::string::npos) << "back in text mode";
        for (int n : e.frames) {
            char name[32];
            std::snprintf(name, sizeof name, "/frame-%06d.png", n);
            IndexedImage frame;
            ASSERT_TRUE(ReadIndexedPng(dir + name, frame)) << name;
            ExpectGolden(std::string(e.what) + " frame " + std::to_string(n),
                         Fingerprint(frame.pixels.data(), frame.pixels.size(), frame.palette));
        }
    }
}

}  // namespace
