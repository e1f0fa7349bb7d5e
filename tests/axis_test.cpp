/*
 * Tests the axes and the palette chart drawn over a picture, both called directly and through
 * their switch. Each test starts from a fresh headless machine, draws, and reads display memory
 * back: single pixels pin the rules, and a fingerprint pins the whole screen.
 */
#include <cstdio>
#include <cstdlib>

#include <cstring>

#include <gtest/gtest.h>

#include "testing/golden.hpp"

#include "graph/graph.hpp"
#include "testing/screen.hpp"

namespace {

class Aids : public testing::Test {
protected:
    void SetUp() override
    {
        FreshMachine();
        InitGraphics();
        InitPlotting(0, 0);
        InitPerspective(0, 0, 0, 0, 0);
    }
};

void ExpectScreen(const char* name) { ExpectGolden(name, Fingerprint(DisplayMemory, DisplayBytes)); }

TEST_F(Aids, TheSwitch)
{
    // A nonzero value other than 1 is stored as 1.
    PutAxisAndPalette(2);
    EXPECT_EQ(DrawAxisAndPalette, 1);
    PutAxisAndPalette(0);
    EXPECT_EQ(DrawAxisAndPalette, 0);
    AxisAndPalette();
    EXPECT_TRUE(Lit().empty());
    PutAxisAndPalette(1);
    AxisAndPalette();
    EXPECT_EQ(PixelAt(259, 99), 251) << "the axes";
    EXPECT_EQ(PixelAt(38, 12), 251) << "and the chart";
}

TEST_F(Aids, AxesOfTheFlatView)
{
    DisplayAxis();
    // The two lines cross at (159,99), which the set holds once: 200 + 199 - 1 = 398 points.
    std::set<Point> expected;
    for (int x = 60; x <= 259; ++x) expected.insert({x, 99});
    for (int y = 0; y <= 198; ++y) expected.insert({159, y});
    EXPECT_EQ(Lit(), expected);
    EXPECT_EQ(PixelAt(259, 99), 251);
    EXPECT_EQ(PixelAt(60, 99), 35);
    EXPECT_EQ(PixelAt(159, 99), 107) << "the Z pass comes last";
    EXPECT_EQ(PixelAt(159, 0), 107);
    EXPECT_EQ(PixelAt(159, 198), 107);
    ExpectScreen("axes(0,0)");
}

TEST_F(Aids, PaletteChart)
{
    // A background that is not 0 shows both that the chart draws colour 0 and that it leaves its
    // gaps alone.
    std::memset(DisplayMemory, 200, DisplayBytes);
    DisplayPalette();
    for (int x = 5; x <= 8; ++x)
        for (int y = 187; y <= 190; ++y) EXPECT_EQ(PixelAt(x, y), 0) << x << "," << y;
    for (int x = 35; x <= 38; ++x)
        for (int y = 12; y <= 15; ++y) EXPECT_EQ(PixelAt(x, y), 251) << x << "," << y;
    EXPECT_EQ(PixelAt(9, 190), 200) << "the gaps stay as they were";
    EXPECT_EQ(PixelAt(5, 186), 200);
    EXPECT_EQ(PixelAt(4, 190), 200);
    EXPECT_EQ(PixelAt(5, 191), 200);
    // Squares are 4 pixels wide and 5 apart: intensity 20 starts at row 187 - 100 = 87 and has
    // colour 56 in the second column.
    EXPECT_EQ(PixelAt(10 + 1, 187 - 5 * 20), 36 + 20) << "family 2, intensity 20";
    ExpectScreen("palette chart");
}

TEST_F(Aids, AxesOfATurnedAndTiltedView)
{
    InitPlotting(30, 20);
    DisplayAxis();
    ExpectScreen("axes(30,20)");
}

}  // namespace
