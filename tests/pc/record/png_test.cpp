// The PNG encoder read back by libpng: the same indexes, the DAC as the palette.
#include <cstdio>
#include <unistd.h>

#include <gtest/gtest.h>

#include "graph/pc/os/files.hpp"
#include "graph/pc/record/png/png.hpp"
#include "testing/png_read.hpp"

namespace {

struct Picture {
    const char* what;
    int width, height;
    std::vector<Byte> pixels;
};

// Gives the same noise on every run, from a fixed seed. With black_rows, two rows in three are
// wholly black and the third is black in its left half: at width 320, row 0 is noise from x = 160
// on, rows 1 and 2 hold only zeros.
std::vector<Byte> Pattern(int width, int height, bool black_rows)
{
    std::vector<Byte> p(std::size_t(width) * std::size_t(height));
    std::uint32_t state = 7;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            const bool black = black_rows && (y % 3 != 0 || x < width / 2);
            // The top byte is taken because the low bits of such a generator repeat after short
            // periods.
            p[std::size_t(y) * std::size_t(width) + std::size_t(x)] = black ? 0 : Byte(state >> 24);
        }
    return p;
}

TEST(PngEncoder, DecodesToThePixelsAndTheDac)
{
    Byte dac[256][3];
    for (int i = 0; i < 256; ++i) {
        // Six bits a component, 0 to 63. Red holds the low six bits of i and blue its high six, so
        // no two entries are alike and a swapped pair would show.
        dac[i][0] = Byte(i & 63);
        dac[i][1] = Byte((i * 5 + 3) & 63);
        dac[i][2] = Byte(63 - (i >> 2));
    }
    std::vector<std::array<unsigned char, 3>> palette;
    for (auto& c : dac) palette.push_back({pc::Rgb8(c[0]), pc::Rgb8(c[1]), pc::Rgb8(c[2])});
    const Picture pictures[] = {
        {"a black screen", 320, 200, std::vector<Byte>(320 * 200, 0)},
        {"black rows and half rows among noise", 320, 200, Pattern(320, 200, true)},
        {"noise", 320, 200, Pattern(320, 200, false)},
        {"a small picture", 5, 3, Pattern(5, 3, false)},
    };
    const std::string path = testing::TempDir() + "png_test_" + std::to_string(getpid()) + ".png";
    std::vector<Byte> first, out;
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.what);
        ASSERT_TRUE(pc::EncodePng(p.pixels.data(), p.width, p.height, dac, out));
        // Keeps the black screen's file, as out is reused for each picture.
        if (first.empty()) first = out;
        std::string error;
        ASSERT_TRUE(pc::WriteFileReplacing(path, out.data(), out.size(), error)) << error;
        IndexedImage image;
        ASSERT_TRUE(ReadIndexedPng(path, image));
        EXPECT_EQ(image.width, p.width);
        EXPECT_EQ(image.height, p.height);
        EXPECT_EQ(image.pixels, p.pixels);
        EXPECT_EQ(image.palette, palette);
    }
    // The black screen again, after three other pictures: state left over from them would change
    // the bytes.
    ASSERT_TRUE(pc::EncodePng(pictures[0].pixels.data(), 320, 200, dac, out));
    EXPECT_EQ(out, first) << "the encoder starts afresh for every picture";
    std::remove(path.c_str());
}

}  // namespace
