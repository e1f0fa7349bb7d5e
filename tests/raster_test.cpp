#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graph/graph.hpp"
#include "graph/pc/core/machine.hpp"
#include "testing/golden.hpp"
#include "testing/screen.hpp"

namespace {

class Raster : public testing::Test {
protected:
    void SetUp() override
    {
        FreshMachine();
        InitGraphics();
    }
};

TEST_F(Raster, InitGraphicsClearsTheScreenAndLoadsTheSevenBands)
{
    EXPECT_EQ(pc::VideoMode(), pc::GraphicsMode);
    EXPECT_TRUE(Lit().empty());
    EXPECT_EQ(XRes, 320);
    EXPECT_EQ(YRes, 200);
    EXPECT_EQ(PreCalcY[199], 199 * 320);
    EXPECT_EQ(std::memcmp(pc::Dac(), Color, sizeof Color), 0);
}

TEST_F(Raster, PaletteRampAndBands)
{
    const int ramp[36] = {0,  2,  4,  5,  7,  9,  11, 13, 14, 16, 18, 20, 22, 23, 25, 27, 29, 31,
                          32, 34, 36, 38, 40, 41, 43, 45, 47, 49, 50, 52, 54, 56, 58, 59, 61, 63};
    // Red, green, blue present in each band.
    const int bands[7][3] = {{0, 0, 1}, {0, 1, 0}, {0, 1, 1}, {1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}};
    for (int n = 0; n < 7; ++n)
        for (int k = 0; k < 36; ++k) {
            const RGB& e = Color[n * 36 + k];
            EXPECT_EQ(e.Red, bands[n][0] * ramp[k]) << n * 36 + k;
            EXPECT_EQ(e.Grn, bands[n][1] * ramp[k]) << n * 36 + k;
            EXPECT_EQ(e.Blu, bands[n][2] * ramp[k]) << n * 36 + k;
        }
    EXPECT_EQ(Color[123].Red, 27);
    EXPECT_EQ(Color[231].Grn, 27);

    Color[252] = {1, 2, 3};
    InitPalette2(Color);
    EXPECT_EQ(Color[252].Blu, 3) << "entries 252..255 are not the palette's to touch";
    for (int i = 253; i < 256; ++i) EXPECT_EQ(Color[i].Red + Color[i].Grn + Color[i].Blu, 0);
}

TEST_F(Raster, PlotClipsToTheScreen)
{
    Plot(320, 0, 15);
    Plot(0, 200, 15);
    Plot(-1, 5, 15);
    Plot(5, -1, 15);
    Plot(-32768, 32767, 15);
    EXPECT_TRUE(Lit().empty());
    Plot(319, 199, 15);
    Plot(0, 0, 7);
    EXPECT_EQ(DisplayMemory[63999], 15);
    EXPECT_EQ(Lit(), (std::set<Point>{{0, 0}, {319, 199}}));
}

TEST_F(Raster, DrawWalksDependOnDirection)
{
    struct Case {
        int x1, y1, x2, y2;
        std::set<Point> pixels;
    };
    const Case cases[] = {
        {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}}},
        {5, 2, 0, 0, {{5, 2}, {4, 2}, {3, 1}, {2, 1}, {1, 1}, {0, 0}}},
        {3, 3, 3, 3, {{3, 3}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},  // 45 degrees: the steep branch, the exact diagonal
        {3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
        {2, 0, 2, 3, {{2, 0}, {2, 1}, {2, 2}, {2, 3}}},
        {-2, 1, 2, 1, {{0, 1}, {1, 1}, {2, 1}}},       // clipped pixel by pixel
    };
    for (const Case& c : cases) {
        std::memset(DisplayMemory, 0, DisplayBytes);
        Draw(c.x1, c.y1, c.x2, c.y2, 9);
        EXPECT_EQ(Lit(), c.pixels) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
        Draw(c.x1, c.y1, c.x2, c.y2, 0);
        EXPECT_TRUE(Lit().empty()) << "the same call in colour 0 erases it";
    }
}

// End points 60,000 pixels apart: the walk still follows the true line where
// it crosses the screen, one pixel per column (or row, for a steep line), on
// either side of it.
TEST_F(Raster, DrawFollowsLinesFarLongerThanSixteenBits)
{
    const struct {
        int x1, y1, x2, y2;
        std::size_t pixels;  // one per column, or per row
    } cases[] = {
        {-29840, 0, 30160, 199, 320},
        {100, -29900, 300, 30100, 200},
        {-32768, -32768, 32767, 32767, 200},  // 45 degrees: the steep branch
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2);
        std::memset(DisplayMemory, 0, DisplayBytes);
        Draw(std::int16_t(c.x1), std::int16_t(c.y1), std::int16_t(c.x2), std::int16_t(c.y2), 9);
        const std::set<Point> lit = Lit();
        EXPECT_EQ(lit.size(), c.pixels);
        const double dx = c.x2 - c.x1, dy = c.y2 - c.y1;
        const bool steep = std::fabs(dy) >= std::fabs(dx);
        for (auto [x, y] : lit) {
            const double off = steep ? x - (c.x1 + (y - c.y1) * dx / dy) : y - (c.y1 + (x - c.x1) * dy / dx);
            EXPECT_LE(std::fabs(off), 1.0) << x << "," << y;
        }
    }
}

// The walk plotted step by step, every pixel of it, as a reference for the
// drawing that skips the part of a long line that lies off the screen.
std::set<Point> WalkedLine(int x1, int y1, int x2, int y2)
{
    std::set<Point> on_screen;
    auto plot = [&](int x, int y) {
        if (x >= 0 && x < 320 && y >= 0 && y < 200) on_screen.insert({x, y});
    };
    long lg = std::labs(x2 - x1), sh = std::labs(y2 - y1);
    const int sx = x2 < x1 ? -1 : 1, sy = y2 < y1 ? -1 : 1;
    if (sh < lg) {
        long cycle = lg >> 1;
        for (; x1 != x2; x1 += sx) {
            plot(x1, y1);
            if ((cycle += sh) > lg) cycle -= lg, y1 += sy;
        }
    } else {
        long cycle = sh >> 1;
        for (; y1 != y2; y1 += sy) {
            plot(x1, y1);
            if ((cycle += lg) > sh) cycle -= sh, x1 += sx;
        }
    }
    plot(x1, y1);
    return on_screen;
}

TEST_F(Raster, DrawPlotsThePixelsOfTheWholeWalk)
{
    std::uint32_t seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % std::uint32_t(range));
    };
    for (int i = 0; i < 3000; ++i) {
        // Mostly near the screen, sometimes anywhere in 16 bits.
        const int span = i % 3 == 0 ? 65536 : i % 3 == 1 ? 2000 : 400;
        auto coordinate = [&](int centre) { return std::clamp(centre + next(span) - span / 2, -32768, 32767); };
        const int x1 = coordinate(160), y1 = coordinate(100), x2 = coordinate(160), y2 = coordinate(100);
        std::memset(DisplayMemory, 0, DisplayBytes);
        Draw(std::int16_t(x1), std::int16_t(y1), std::int16_t(x2), std::int16_t(y2), 9);
        ASSERT_EQ(Lit(), WalkedLine(x1, y1, x2, y2)) << x1 << "," << y1 << " to " << x2 << "," << y2;
    }
}

TEST_F(Raster, CircleSmallRadii)
{
    const std::set<Point> expected[] = {
        {},
        {{0, 0}},
        {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}},
        {{-2, 0}, {2, 0}, {-2, -1}, {-2, 1}, {2, -1}, {2, 1}, {0, -2}, {0, 2}, {-1, -2}, {-1, 2}, {1, -2}, {1, 2}},
    };
    for (int radius = 0; radius < 4; ++radius) {
        std::memset(DisplayMemory, 0, DisplayBytes);
        Circle(100, 50, radius, 5);
        std::set<Point> relative;
        for (auto [x, y] : Lit()) relative.insert({x - 100, y - 50});
        EXPECT_EQ(relative, expected[radius]) << "radius " << radius;
    }
}

TEST_F(Raster, CircleIsStretchedInXAndClippedAtTheEdges)
{
    Circle(160, 100, 26, 5);
    const std::set<Point> whole = Lit();
    int left = 320, right = 0, top = 200, bottom = 0;
    for (auto [x, y] : whole) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
    EXPECT_EQ(right - 160, 30);  // (25 * 120) / 100: the outermost ring lies inside the radius
    EXPECT_EQ(160 - left, 30);
    EXPECT_EQ(bottom - 100, 25);
    EXPECT_EQ(100 - top, 25);

    // Centred at (2, 1) and at (-3, 198) (the Word centre wraps to a negative x).
    for (Point centre : {Point{2, 1}, Point{-3, 198}}) {
        std::memset(DisplayMemory, 0, DisplayBytes);
        Circle(Word(centre.first), Word(centre.second), 26, 5);
        std::set<Point> expected;
        for (auto [x, y] : whole) {
            const int ex = x - 160 + centre.first, ey = y - 100 + centre.second;
            if (ex >= 0 && ex < 320 && ey >= 0 && ey < 200) expected.insert({ex, ey});
        }
        EXPECT_EQ(Lit(), expected);
    }
}

// Radii whose squares, or whose stretched x (times 120), wrap at 16 bits:
// each walk ends, and draws the picture it drew before (centred at the
// corner, so that the arcs of the large radii lie on the screen).
TEST_F(Raster, CirclesOfEveryRadiusWidthKeepTheirPictures)
{
    for (int radius : {181, 182, 273, 274, 1000, 32767}) {
        std::memset(DisplayMemory, 0, DisplayBytes);
        Circle(0, 0, Word(radius), 5);
        ExpectGolden("circle radius " + std::to_string(radius), Fingerprint(DisplayMemory, DisplayBytes));
    }
    // 32768 and more are negative in 16 bits: the walk ends before a pixel.
    const std::vector<Byte> before(DisplayMemory, DisplayMemory + DisplayBytes);
    for (int radius : {32768, 65535}) {
        Circle(0, 0, Word(radius), 5);
        Circle(160, 100, Word(radius), 5);
    }
    EXPECT_EQ(std::vector<Byte>(DisplayMemory, DisplayMemory + DisplayBytes), before) << "nothing drawn";
}

TEST_F(Raster, WaitForKeyReadsOneWholeKey)
{
    pc::QueueKey(0, 72);
    pc::QueueKey('a', 0);
    WaitForKey();  // 0 then 72
    EXPECT_TRUE(kbhit());
    WaitForKey();
    EXPECT_FALSE(kbhit());
}

TEST_F(Raster, ExitGraphicsBeepsReadsAKeyAndReturnsToText)
{
    pc::QueueKey(' ', 0);
    ExitGraphics();
    EXPECT_EQ(pc::VideoMode(), pc::TextMode);
    EXPECT_FALSE(kbhit());
}

}  // namespace
