/*
 * Checks the 256-entry colour table, its rotation, and the plotting of pixels by colour family and
 * shade. Each test starts on a fresh machine with graphics on, so Color holds the bands
 * InitGraphics loaded until a test overwrites them. Pixels go in through PutPixel or Plot and come
 * back through GetPixel, PixelAt or Lit. The family tests rest on one rule: index = (family - 1) *
 * 36 + intensity, kept to one byte.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "graph/graph.hpp"
#include "testing/child.hpp"
#include "testing/screen.hpp"

namespace {

class Palette : public testing::Test {
protected:
    void SetUp() override
    {
        FreshMachine();
        InitGraphics();
    }
};

TEST_F(Palette, FourBands)
{
    // Four bands of 64 shades, each rising from 0 to 63: grey, red, green, blue. Entry 100 checks
    // a step inside a band: 100 - 64 = 36, so red is 36.
    InitPalette(Color);
    struct Entry {
        int index, red, green, blue;
    };
    const Entry entries[] = {{0, 0, 0, 0},   {63, 63, 63, 63}, {64, 0, 0, 0},   {127, 63, 0, 0},
                             {128, 0, 0, 0}, {191, 0, 63, 0},  {192, 0, 0, 0},  {255, 0, 0, 63},
                             {100, 36, 0, 0}};
    for (const Entry& e : entries) {
        EXPECT_EQ(Color[e.index].Red, e.red) << e.index;
        EXPECT_EQ(Color[e.index].Grn, e.green) << e.index;
        EXPECT_EQ(Color[e.index].Blu, e.blue) << e.index;
    }
}

TEST_F(Palette, CycleMovesEveryEntryDownAndLoadsIt)
{
    PaletteRegister start;
    std::memcpy(start, Color, sizeof start);
    CyclePalette(Color);
    // Entry i now holds what entry i + 1 held, and entry 0 has wrapped round to 255.
    EXPECT_EQ(std::memcmp(Color, start + 1, 255 * sizeof(RGB)), 0);
    EXPECT_EQ(std::memcmp(&Color[255], &start[0], sizeof(RGB)), 0);
    EXPECT_EQ(std::memcmp(pc::Dac(), Color, sizeof Color), 0) << "loaded into the adapter";
    // One turn is already made, so 255 more complete the circle of 256.
    for (int i = 1; i < 256; ++i) CyclePalette(Color);
    EXPECT_EQ(std::memcmp(Color, start, sizeof start), 0);
}

TEST_F(Palette, PutPixelByFamilyAndIntensity)
{
    // The index wraps at 256: family 0 gives -36 + 5 = -31, which is 225, and family 255 gives 254
    // * 36 = 9144, which is 184.
    const struct {
        Byte family, intensity, index;
    } cases[] = {{1, 0, 0}, {7, 35, 251}, {4, 35, 143}, {0, 5, 225}, {2, 27, 63}, {255, 0, 184}};
    for (const auto& c : cases) {
        PutPixel(10, 20, c.family, c.intensity);
        EXPECT_EQ(PixelAt(10, 20), c.index) << int(c.family) << "," << int(c.intensity);
        EXPECT_EQ(GetPixel(10, 20), c.index);
    }
    // Both points lie just off the 320-wide screen and must be dropped. Written unchecked, (320,
    // 20) would land on (0, 21), and Lit would report it.
    PutPixel(-1, 20, 3, 3);
    PutPixel(320, 20, 3, 3);
    EXPECT_EQ(Lit(), (std::set<Point>{{10, 20}}));
}

TEST_F(Palette, AnIntensityAboveTheMaximumEndsTheProgram)
{
#ifdef _WIN32
    GTEST_SKIP() << "a forked child: Linux only";
#endif
    FreshMachine({{1, ' ', 0}});  // the key the message waits for
    InitGraphics();
    // 36 is the first intensity past the top shade, 35. PutPixel ends the whole process here, so
    // it runs in a child.
    const RunResult end = RunInChild([] { PutPixel(1, 1, 1, 36); });
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(end.out, "Inten > MaxInten!!\n\nHit any hey to exit.\n");
}

TEST_F(Palette, GetPixelReadsBackWhatPlotWrote)
{
    Plot(0, 0, 1);
    Plot(319, 199, 200);
    Plot(160, 100, 77);
    EXPECT_EQ(GetPixel(0, 0), 1);
    EXPECT_EQ(GetPixel(319, 199), 200);
    EXPECT_EQ(GetPixel(160, 100), 77);
    EXPECT_EQ(GetPixel(161, 100), 0);
    EXPECT_EQ(GetPixel(-1, 0), 0) << "off the screen, the adapter reads 0";
    EXPECT_EQ(GetPixel(0, 200), 0);
}

// The names are the bands InitGraphics loads, and the indexes PutPixel plots.
TEST_F(Palette, NamedFamiliesAreTheLoadedBands)
{
    using namespace pcgraph;
    struct Case {
        const char* what;
        Family family;
        int red, green, blue;  // the full shade's components
    };
    const Case cases[] = {{"blue", Blue, 0, 0, 63},       {"green", Green, 0, 63, 0},   {"cyan", Cyan, 0, 63, 63},
                          {"red", Red, 63, 0, 0},         {"magenta", Magenta, 63, 0, 63},
                          {"yellow", Yellow, 63, 63, 0},  {"grey", Grey, 63, 63, 63}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RGB full = Color[Full(c.family)];
        EXPECT_EQ(full.Red, c.red);
        EXPECT_EQ(full.Grn, c.green);
        EXPECT_EQ(full.Blu, c.blue);
        const RGB black = Color[Shade(c.family, 0)];
        EXPECT_EQ(black.Red + black.Grn + black.Blu, 0);
        for (int k : {0, 17, 35}) {
            PutPixel(10, 10, c.family, Byte(k));
            EXPECT_EQ(GetPixel(10, 10), Shade(c.family, k)) << k;
        }
        EXPECT_EQ(Shade(c.family, 99), Full(c.family)) << "clamped";
        EXPECT_EQ(Shade(c.family, -1), Shade(c.family, 0)) << "clamped";
    }
    EXPECT_EQ(Shade(Red, 20), 128) << "(4 - 1) * 36 + 20, not 4 * 36 + 20";
    EXPECT_EQ(White, 251);
    // Splitting an index and joining it again must give it back: 128 is family 4, intensity 20,
    // and 3 * 36 + 20 = 128.
    for (int i = 0; i < Families * Intensities; ++i)
        ASSERT_EQ(Shade(FamilyOf(Byte(i)), IntensityOf(Byte(i))), i);
}

}  // namespace
