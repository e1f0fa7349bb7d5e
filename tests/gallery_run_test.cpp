// The example program, headless, ended by a scripted key.
#include <gtest/gtest.h>

#include "testing/png_read.hpp"
#include "testing/child.hpp"

namespace {

TEST(GalleryRun, DrawsCyclesAndEndsOnAKey)
{
    const std::string dir = FreshFolder("gallery");
    const RunResult run = RunProgram(GALLERY_PROGRAM, dir,
                                     {{"PCHOST", "headless"}, {"PCHOST_KEYS", "25:27"}, {"PCHOST_RECORD", "."},
                                      {"PCHOST_SCREENSHOT", "s.png"}, {"PCHOST_TRACE", "t"}});
    ASSERT_EQ(run.status, 0) << run.err;
    IndexedImage first, shot;
    ASSERT_TRUE(ReadIndexedPng(dir + "/frame-000001.png", first));
    ASSERT_TRUE(ReadIndexedPng(dir + "/s.png", shot));
    long lit = 0;
    for (unsigned char p : first.pixels) lit += p != 0;
    EXPECT_GT(lit, 3000);
    EXPECT_EQ(shot.pixels, first.pixels) << "cycling changes colours, not pixels";
    EXPECT_NE(shot.palette, first.palette);
    const std::string trace = ReadText(dir + "/t");
    EXPECT_NE(trace.find(" getch 27\n"), std::string::npos);
    EXPECT_NE(trace.find(" mode 3\n"), std::string::npos);
}

}  // namespace
