// The animated GIF recording played back as a browser plays it: at every
// tick the image playing is the screen that stood then, in the colours of
// its DAC.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "graph/graph.hpp"
#include "graph/pc/record/gif/gif.hpp"
#include "graph/pc/record/png/png.hpp"
#include "testing/gif_plays.hpp"
#include "testing/gif_read.hpp"
#include "testing/png_read.hpp"
#include "testing/screen.hpp"
#include "threebody/bodies.hpp"

namespace {

constexpr int W = pc::ScreenWidth, H = pc::ScreenHeight;
constexpr std::size_t ScreenBytes = std::size_t(W) * H;

struct Dac {
    pc::DacTable table;
};

// A frame as it ended: the screen from then on.
struct Shown {
    std::uint64_t clock_ms = 0;
    std::vector<Byte> pixels;
    Dac dac{};
};

std::vector<Colour> Colours(const Dac& dac)
{
    std::vector<Colour> colours;
    for (const auto& c : dac.table) colours.push_back({pc::Rgb8(c[0]), pc::Rgb8(c[1]), pc::Rgb8(c[2])});
    return colours;
}

// ---- Recording and playing back.

std::vector<unsigned char> Contents(int fd)
{
    std::vector<unsigned char> bytes(std::size_t(lseek(fd, 0, SEEK_END)));
    EXPECT_EQ(pread(fd, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
    return bytes;
}

// The frames recorded into a file in memory and finished at end_ms.
GifMovie RecordAndPlay(const std::vector<Shown>& frames, std::uint64_t end_ms)
{
    const int fd = memfd_create("gif_test", 0);
    std::string error;
    pc::GifRecording* gif = pc::GifStart(pc::Handle{fd}, error);
    EXPECT_TRUE(gif) << error;
    for (const Shown& f : frames) EXPECT_TRUE(pc::GifFrame(gif, f.pixels.data(), f.dac.table, f.clock_ms, error)) << error;
    EXPECT_TRUE(pc::GifFinish(gif, end_ms, error)) << error;
    GifMovie movie;
    EXPECT_TRUE(ReadGif(Contents(fd), movie, error)) << error;
    close(fd);
    return movie;
}

// The frames as the shared check takes them: their colours.
std::vector<PlayedFrame> Played(const std::vector<Shown>& frames)
{
    std::vector<PlayedFrame> played;
    for (const Shown& f : frames) {
        const std::vector<Colour> colours = Colours(f.dac);
        PlayedFrame p{f.clock_ms, {}};
        for (const Byte index : f.pixels) p.colours.push_back(colours[index]);
        played.push_back(std::move(p));
    }
    return played;
}

// Pixels whose colour differs from the frame's.
long Differences(const GifStill& still, const Shown& f)
{
    const std::vector<Colour> colours = Colours(f.dac);
    long differ = 0;
    for (std::size_t i = 0; i < ScreenBytes; ++i) differ += still.colours[i] != colours[f.pixels[i]];
    return differ;
}

// The smallest rectangle holding the pixels whose colour differs, as left,
// top, width, height; 1 x 1 at the corner when none do.
std::array<int, 4> ChangedRect(const Shown& a, const Shown& b)
{
    const std::vector<Colour> from = Colours(a.dac), to = Colours(b.dac);
    int left = W, top = H, right = -1, bottom = -1;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const std::size_t i = std::size_t(y) * W + std::size_t(x);
            if (from[a.pixels[i]] != to[b.pixels[i]]) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    if (right < 0) return {0, 0, 1, 1};
    return {left, top, right - left + 1, bottom - top + 1};
}

// The movie plays the frames (ExpectGifPlays), and as the writer writes
// them: the first screen's colours in the global table, each image that
// starts at a tick drawing just the rectangle whose colours changed, the
// first all of it. `parts`: images that draw nothing, carrying on a pause
// longer than a delay holds.
void ExpectPlays(const std::vector<Shown>& frames, std::uint64_t end_ms, const GifMovie& movie, std::size_t parts = 0)
{
    ASSERT_EQ(movie.width, W);
    ASSERT_EQ(movie.height, H);
    EXPECT_TRUE(movie.loops_forever);
    const std::vector<Colour> first = Colours(frames.front().dac);
    for (Byte p : frames.front().pixels)
        EXPECT_NE(std::find(movie.global_table.begin(), movie.global_table.end(), first[p]), movie.global_table.end())
            << "the first screen's colours";
    const std::vector<PlayedFrame> played = Played(frames);
    ExpectGifPlays(movie, played, end_ms, parts);
    if (testing::Test::HasFatalFailure()) return;
    const Shown* before = nullptr;
    for (std::size_t i = 0; i < movie.images.size(); ++i) {
        SCOPED_TRACE("image " + std::to_string(i));
        const GifStill& still = movie.images[i];
        const std::array<int, 4> rect{still.left, still.top, still.width, still.height};
        if (!GifImageStartsTick(movie, played, i)) {
            ASSERT_TRUE(before) << "the first image starts at the first tick";
            EXPECT_EQ(rect, (std::array<int, 4>{0, 0, 1, 1})) << "an image between ticks draws nothing";
            continue;
        }
        const Shown& on = frames[std::size_t(&GifImageFrame(movie, played, i) - played.data())];
        if (before) {
            EXPECT_EQ(rect, ChangedRect(*before, on)) << "just what changed";
        } else {
            EXPECT_EQ(rect, (std::array<int, 4>{0, 0, W, H})) << "all of it";
            EXPECT_EQ(still.transparent, -1);
        }
        before = &on;
    }
}

// ---- Pictures.

Dac Ramp(int shift)
{
    Dac dac;
    for (int i = 0; i < 256; ++i) {
        const int j = (i + shift) & 255;
        dac.table[i][0] = Byte(j & 63);
        dac.table[i][1] = Byte((j >> 2) & 63);
        dac.table[i][2] = Byte((63 - j) & 63);
    }
    return dac;
}

Shown Picture(Dac dac, void (*draw)(std::vector<Byte>&))
{
    Shown s;
    s.pixels.assign(ScreenBytes, 0);
    draw(s.pixels);
    s.dac = dac;
    return s;
}

void Fill(std::vector<Byte>& p, int left, int top, int width, int height, Byte index)
{
    for (int y = top; y < top + height; ++y)
        std::fill_n(p.begin() + std::ptrdiff_t(y * W + left), width, index);
}

void Box(std::vector<Byte>& p) { Fill(p, 10, 30, 11, 11, 5); }
// The box in the colours of Box through the DAC turned by one (Cycled).
void BoxTurned(std::vector<Byte>& p)
{
    std::fill(p.begin(), p.end(), Byte(255));
    Fill(p, 10, 30, 11, 11, 4);
}
void BoxAndCorners(std::vector<Byte>& p)
{
    Box(p);
    p[0] = 9;
    p[ScreenBytes - 1] = 7;
}
// Every index in every row: no index is free to mark the unchanged pixels.
void EveryIndex(std::vector<Byte>& p)
{
    for (std::size_t i = 0; i < ScreenBytes; ++i) p[i] = Byte(i % W);
}
void EveryIndexMoved(std::vector<Byte>& p)
{
    EveryIndex(p);
    for (int y = 50; y < 60; ++y) std::rotate(p.begin() + y * W, p.begin() + y * W + 1, p.begin() + (y + 1) * W);
}
// Noise: hardly compressible.
void Noise(std::vector<Byte>& p)
{
    std::uint32_t state = 12345;
    for (Byte& b : p) b = Byte((state = state * 1664525u + 1013904223u) >> 24);
}
// Four rows of noise again and again: the table fills many times over, and
// kept full it holds strings of the rows to come.
void NoiseRows(std::vector<Byte>& p)
{
    Noise(p);
    for (std::size_t i = 4 * W; i < ScreenBytes; ++i) p[i] = p[i - 4 * W];
}
void Black(std::vector<Byte>&) {}

// Every entry white: a colour that Grey and Cycled lack.
Dac White()
{
    Dac dac;
    for (auto& c : dac.table) c[0] = c[1] = c[2] = 63;
    return dac;
}

const Dac Grey = Ramp(0), Cycled = Ramp(1);

const Shown Pictures[] = {
    Picture(Grey, Black),      Picture(Grey, Box),       Picture(Grey, BoxAndCorners), Picture(Grey, EveryIndex),
    Picture(Grey, EveryIndexMoved), Picture(Cycled, Box), Picture(Cycled, BoxAndCorners), Picture(Grey, Noise),
    Picture(White(), Box),     Picture(Cycled, BoxTurned), Picture(Grey, NoiseRows),
};
enum { BlackScreen, WithBox, WithCorners, AllIndexes, AllIndexesMoved, BoxCycled, CornersCycled, NoiseScreen, AllWhite,
       SameBox, NoiseRowsScreen };

struct Case {
    const char* what;
    std::vector<std::pair<std::uint64_t, int>> frames;  // end in ms, picture
    std::uint64_t end_ms;
    std::size_t parts = 0;  // images that draw nothing
};

TEST(GifRecording, PlaysTheFramesAtTheirTicks)
{
    const Case cases[] = {
        {"a frame every 5 ms: an image every 20 ms",
         {{0, WithBox}, {5, WithCorners}, {10, BlackScreen}, {15, WithBox}, {20, WithCorners}, {25, BlackScreen},
          {30, WithBox}, {35, WithCorners}, {40, WithBox}, {45, BlackScreen}},
         60},
        {"frames ending at the same ms: the last is the screen at the tick",
         {{3, WithBox}, {3, WithCorners}, {10, BlackScreen}, {22, BlackScreen}, {23, WithBox}, {23, WithCorners},
          {40, WithBox}, {45, WithBox}, {61, BlackScreen}},
         100},
        {"a long pause is one image", {{0, WithBox}, {5, WithCorners}, {3000, BlackScreen}, {3004, WithBox}, {3030, WithCorners}}, 4000},
        {"a pause longer than 655.35 s goes on in an image that draws nothing",
         {{0, WithBox}, {700000, WithCorners}}, 700100, 1},
        {"nothing changes: one image for the whole run", {{0, WithBox}, {20, WithBox}, {40, WithBox}, {60, WithBox}}, 80},
        {"the same colours again, through another DAC: the image goes on",
         {{0, WithBox}, {20, SameBox}, {40, WithBox}, {60, WithCorners}, {85, SameBox}}, 100},
        {"one frame: 2 cs at least", {{0, WithCorners}}, 0},
        {"a late start: centiseconds of the clock, not of the ticks' distances",
         {{1239, WithBox}, {1244, WithCorners}, {1262, BlackScreen}, {1270, WithBox}, {1285, WithCorners}}, 1300},
        {"the DAC changes: the pixels whose colours changed, in a local table where the global one lacks them",
         {{0, WithBox}, {20, BoxCycled}, {40, CornersCycled}, {60, WithCorners}, {80, WithCorners}, {100, BoxCycled}},
         120},
        {"a colour the first DAC lacks, and back",
         {{0, WithBox}, {20, AllWhite}, {40, WithCorners}, {60, AllWhite}}, 80},
        {"screens that fill the string table many times", {{0, NoiseRowsScreen}, {20, NoiseScreen}, {40, NoiseRowsScreen}}, 60},
        {"every index in use: no index left for the unchanged pixels",
         {{0, BlackScreen}, {20, AllIndexes}, {40, AllIndexesMoved}, {60, AllIndexes}}, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Shown> frames;
        for (auto [ms, picture] : c.frames) {
            frames.push_back(Pictures[picture]);
            frames.back().clock_ms = ms;
        }
        ExpectPlays(frames, c.end_ms, RecordAndPlay(frames, c.end_ms), c.parts);
    }
}

// The tables an image's colours need and no larger: the global one while it
// holds them (a turned DAC has the same colours) and its codes are no longer,
// else a local one. The
// global table takes the colours of the images until the file's first bytes
// are written (a noisy first screen: at once).
TEST(GifRecording, ColoursComeInTheSmallestTableThatHoldsThem)
{
    struct Expected {
        int picture;
        bool local;
        int size;
    };
    const struct {
        const char* what;
        std::vector<Expected> images;
    } cases[] = {
        {"a new colour while the table is open: in the global table",
         {{WithCorners, false, 8}, {SameBox, false, 8}, {AllWhite, false, 8}, {WithBox, false, 8}}},
        {"a new colour once the file is begun: in a local table",
         {{NoiseScreen, false, 256}, {AllWhite, true, 2}, {WithBox, true, 4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Shown> frames;
        for (const Expected& e : c.images) {
            frames.push_back(Pictures[e.picture]);
            frames.back().clock_ms = 20 * frames.size();
        }
        const GifMovie movie = RecordAndPlay(frames, 20 * frames.size() + 20);
        ASSERT_EQ(movie.images.size(), c.images.size());
        for (std::size_t i = 0; i < c.images.size(); ++i) {
            SCOPED_TRACE("image " + std::to_string(i));
            EXPECT_EQ(movie.images[i].local_table, c.images[i].local);
            EXPECT_EQ(movie.images[i].table_size, c.images[i].size);
            EXPECT_EQ(Differences(movie.images[i], frames[i]), 0);
        }
    }
}

TEST(GifRecording, NoFrameIsOneBlackImageOf2Cs)
{
    const GifMovie movie = RecordAndPlay({}, 500);
    ASSERT_EQ(movie.images.size(), 1u);
    EXPECT_EQ(movie.images[0].delay_cs, 2);
    EXPECT_EQ(movie.images[0].indexes, std::vector<unsigned char>(ScreenBytes, 0));
    EXPECT_EQ(movie.images[0].colours, std::vector<Colour>(ScreenBytes, Colour{0, 0, 0}));
}

// A program that sets mode 13h, loads the DAC and goes back to text mode
// without a pause showed no frame: its recording is that one image.
TEST(GifRecording, GraphicsThatShowNoFrameAreRecordedAsOneImage)
{
    const std::string path = testing::TempDir() + "no-frame.gif";
    std::remove(path.c_str());
    pc::Settings settings = HeadlessSettings();
    settings.record = path;
    pc::ResetForTest(settings);
    REGS r{};
    r.x.ax = 0x0013;
    int86(0x10, &r, &r);
    static Byte red[1][3] = {{63, 0, 0}};
    SREGS s{};
    segread(&s);
    s.es = s.ds;
    r.x.ax = 0x1012;  // DAC entry 1
    r.x.bx = 1;
    r.x.cx = 1;
    r.x.dx = DataOffset(red, sizeof red);
    int86x(0x10, &r, &r, &s);
    r.x.ax = 0x0003;
    int86(0x10, &r, &r);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr) << "no recording";
    std::vector<unsigned char> bytes;
    for (int c; (c = std::fgetc(file)) != EOF;) bytes.push_back((unsigned char)c);
    std::fclose(file);
    GifMovie movie;
    std::string error;
    ASSERT_TRUE(ReadGif(bytes, movie, error)) << error;
    ASSERT_EQ(movie.images.size(), 1u);
    EXPECT_EQ(movie.images[0].indexes, std::vector<unsigned char>(ScreenBytes, 0));
    pc::ResetForTest(HeadlessSettings());
}

// The first few hundred frames of threebody, recorded as PNG pictures at the
// same time, as is and with its palette cycling.
TEST(GifRecording, ThreebodyPlaysAsItsPngRecording)
{
    const std::string dir = testing::TempDir() + "gif_test_frames_" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    for (bool cycling : {false, true}) {
        SCOPED_TRACE(cycling ? "the palette cycling" : "as it runs");
        pc::Settings s = HeadlessSettings();
        s.record = dir;
        pc::ResetForTest(s);
        InitBodies();
        InitGraphics();
        InitMeters();
        std::vector<Shown> frames;
        for (int n = 1; n <= 240; ++n) {
            Shown f;
            f.clock_ms = 5 * std::uint64_t(n);
            std::memcpy(f.dac.table, pc::Dac(), sizeof(pc::DacTable));
            Frame();
            char name[32];
            std::snprintf(name, sizeof name, "/frame-%06d.png", n);
            IndexedImage png;
            ASSERT_TRUE(ReadIndexedPng(dir + name, png)) << name;
            ASSERT_EQ(png.palette, Colours(f.dac)) << name;
            f.pixels = png.pixels;
            frames.push_back(std::move(f));
            if (cycling) CyclePalette(Color);
        }
        ExpectPlays(frames, 1210, RecordAndPlay(frames, 1210));
    }
    FreshMachine();
    std::filesystem::remove_all(dir);
}

TEST(GifRecording, AWriteErrorIsReported)
{
    const struct {
        const char* what;
        int frames;
    } cases[] = {{"a short run: at the finish", 2}, {"a long run: while it goes", 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int fd = open("/dev/full", O_WRONLY);
        ASSERT_GE(fd, 0);
        std::string error;
        pc::GifRecording* gif = pc::GifStart(pc::Handle{fd}, error);
        ASSERT_TRUE(gif) << error;
        int failed = -1;
        for (int n = 0; n < c.frames; ++n) {
            const Shown& f = Pictures[n % 2 ? NoiseScreen : WithBox];
            const bool ok = pc::GifFrame(gif, f.pixels.data(), f.dac.table, 20 * std::uint64_t(n), error);
            if (failed >= 0) {
                EXPECT_FALSE(ok) << "after the failure, at " << n;
            }
            if (!ok && failed < 0) failed = n;
        }
        EXPECT_EQ(failed >= 0, c.frames > 2) << error;
        error.clear();
        EXPECT_FALSE(pc::GifFinish(gif, 20 * std::uint64_t(c.frames), error));
        EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
        close(fd);
    }
}

TEST(GifRecording, AbandonedWritesNothingMore)
{
    const int fd = memfd_create("gif_test", 0);
    std::string error;
    pc::GifRecording* gif = pc::GifStart(pc::Handle{fd}, error);
    ASSERT_TRUE(gif) << error;
    for (int n = 0; n < 4; ++n) {
        const Shown& f = Pictures[n % 2 ? NoiseScreen : WithBox];
        ASSERT_TRUE(pc::GifFrame(gif, f.pixels.data(), f.dac.table, 20 * std::uint64_t(n), error)) << error;
    }
    const off_t written = lseek(fd, 0, SEEK_END);
    pc::GifAbandon(gif);
    EXPECT_EQ(lseek(fd, 0, SEEK_END), written);
    close(fd);
}

TEST(GifImage, IsTheScreenInItsColours)
{
    std::vector<Byte> out;
    for (int picture : {BlackScreen, CornersCycled, NoiseScreen, AllIndexes, NoiseRowsScreen}) {
        SCOPED_TRACE(picture);
        const Shown& f = Pictures[picture];
        std::string error;
        ASSERT_TRUE(pc::EncodeGifImage(f.pixels.data(), f.dac.table, out, error)) << error;
        GifMovie movie;
        ASSERT_TRUE(ReadGif(out, movie, error)) << error;
        ASSERT_EQ(movie.images.size(), 1u);
        EXPECT_EQ(movie.global_table, Colours(f.dac));
        EXPECT_FALSE(movie.images[0].local_table);
        EXPECT_EQ(movie.images[0].transparent, -1);
        EXPECT_EQ(Differences(movie.images[0], f), 0);
    }
}

}  // namespace
