// The example program, headless, ended by a scripted key.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "testing/child.hpp"
#include "testing/golden.hpp"
#include "testing/png_read.hpp"

namespace {

TEST(GalleryRun, DrawsCyclesAndEndsOnAKey)
{
    const std::string dir = FreshFolder("gallery");
    // The scripted key 27 (Esc) ends the run, and its 25 matches the last frame checked below. The
    // output names are relative and land in the fresh folder, where the test reads them.
    const RunResult run = RunProgram(GALLERY_PROGRAM, dir,
                                     {{"PCHOST", "headless"}, {"PCHOST_KEYS", "25:27"}, {"PCHOST_RECORD", "."},
                                      {"PCHOST_SCREENSHOT", "s.png"}, {"PCHOST_TRACE", "t"}});
    ASSERT_EQ(run.status, 0) << run.err;
    IndexedImage first, shot;
    ASSERT_TRUE(ReadIndexedPng(dir + "/frame-000001.png", first));
    ASSERT_TRUE(ReadIndexedPng(dir + "/s.png", shot));
    // A lower bound on drawn pixels, so that a blank first frame fails here with a clear count and
    // not just as a changed fingerprint.
    long lit = 0;
    for (unsigned char p : first.pixels) lit += p != 0;
    EXPECT_GT(lit, 3000);
    EXPECT_EQ(shot.pixels, first.pixels) << "cycling changes colours, not pixels";
    EXPECT_NE(shot.palette, first.palette);
    const std::string trace = ReadText(dir + "/t");
    // The trace shows that the program read the key itself and went back to text mode.
    EXPECT_NE(trace.find(" getch 27\n"), std::string::npos);
    EXPECT_NE(trace.find(" mode 3\n"), std::string::npos);

    // Its pictures over the run: the drawing, the palette as it turns.
    for (int n : {1, 2, 13, 25}) {
        // The number is padded to six digits: 13 gives "/frame-000013.png".
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06d.png", n);
        IndexedImage frame;
        ASSERT_TRUE(ReadIndexedPng(dir + name, frame)) << name;
        ExpectGolden("gallery frame " + std::to_string(n), Fingerprint(frame.pixels.data(), frame.pixels.size(), frame.palette));
    }
    // The palette goes into the fingerprint as well; the indexes alone would be the same as the
    // first frame's.
    ExpectGolden("gallery screenshot", Fingerprint(shot.pixels.data(), shot.pixels.size(), shot.palette));
}

}  // namespace
