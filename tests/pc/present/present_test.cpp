// What every showing host shares: geometry and scaling, pacing, typed text
// as the PC's keys.
#include <gtest/gtest.h>

#include <vector>

#include "graph/pc/pc.hpp"
#include "graph/pc/base/screen.hpp"
#include "graph/pc/present/present.hpp"
#include "graph/pc/present/text_keys.hpp"
#include "testing/screen.hpp"

namespace {

// Checks the parts that showing hosts share, from typed text to the picture in the window.
// QueueText turns UTF-8 into key presses that the program reads with getch, on a machine made
// fresh before each such test. LargestScale picks the size a window opens at, PictureRect places
// the picture in a window of a given size, and ScalePicture fills that rectangle. PlanVideo
// decides whether to present now and when to look again. The geometry and pacing tests need no
// window or real clock, as their sizes and times are passed in.
class TypedText : public testing::Test {
protected:
    void SetUp() override { FreshMachine(); }
};

TEST_F(TypedText, BecomesCodePage437Characters)
{
    // Characters with a place in code page 437 arrive as that code; the euro has none and leaves
    // no key, so 225 follows 130 directly.
    pc::QueueText("a\xC3\xA9\xE2\x82\xAC\xC3\x9F\xE2\x96\x91", pc::QueueKey);  // a, e acute, euro (none), sharp s, light shade
    EXPECT_EQ(getch(), 'a');
    EXPECT_EQ(getch(), 130);
    EXPECT_EQ(getch(), 225);
    EXPECT_EQ(getch(), 176);
    EXPECT_FALSE(kbhit());
    pc::QueueText("\xC3", pc::QueueKey);  // cut short
    // Broken bytes give no key, and the good character after them still comes through.
    pc::QueueText("\x80z", pc::QueueKey);  // a stray continuation byte
    EXPECT_EQ(getch(), 'z');
    EXPECT_FALSE(kbhit());
}

}  // namespace

namespace pc {
namespace {

TEST(WindowGeometry, OpensAtTheLargestWholeMultipleThatFits)
{
    struct Case {
        const char* what;
        int usable_w, usable_h, scale;
    };
    // Scales count multiples of 320 x 240. Four times is 1280 x 960, which lies within 1280 x
    // 1024, yet 3 is expected there: the picture alone fitting is not enough. The scale does not
    // go below 1, even where the picture is too large.
    const Case cases[] = {
        {"1280 x 1024: 960 x 720", 1280, 1024, 3},
        {"1920 x 1080: 1280 x 960", 1920, 1080, 4},
        {"room for the title bar: 1007 lines do not take 4 times", 1300, 1007, 3},
        {"a desktop smaller than the picture", 300, 200, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LargestScale(c.usable_w, c.usable_h), c.scale);
    }
}

TEST(WindowGeometry, ThePictureIsCentredAtFourToThree)
{
    struct Case {
        const char* what;
        int w, h;
        bool integer;
        Rect r;
    };
    // At 1920 x 1080 the height decides: 1080 * 4 / 3 = 1440 wide, and half of the 480 left over
    // puts it at 240. Where not even one whole multiple fits, the integer mode falls back to the
    // plain fit: 200 * 4 / 3 is cut to 266, and (300 - 266) / 2 = 17.
    const Case cases[] = {
        {"exactly 4:3", 960, 720, false, {0, 0, 960, 720}},
        {"wide: bars left and right", 1920, 1080, false, {240, 0, 1440, 1080}},
        {"tall: bars above and below", 800, 900, false, {0, 150, 800, 600}},
        {"whole multiples", 1000, 800, true, {20, 40, 960, 720}},
        {"whole multiples in a wide window", 1920, 1080, true, {320, 60, 1280, 960}},
        {"whole multiples in a window smaller than one", 300, 200, true, {17, 0, 266, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Rect r = PictureRect(c.w, c.h, c.integer);
        EXPECT_EQ(r.x, c.r.x);
        EXPECT_EQ(r.y, c.r.y);
        EXPECT_EQ(r.w, c.r.w);
        EXPECT_EQ(r.h, c.r.h);
    }
}

TEST(WindowGeometry, EachWindowPixelShowsTheScreenPixelUnderItsCentre)
{
    Byte picture[ScreenWidth * ScreenHeight];
    // Neighbouring pixels get different indexes, so a sample taken one column or row off shows up.
    for (int i = 0; i < ScreenWidth * ScreenHeight; ++i) picture[i] = Byte(i * 7 + i / ScreenWidth * 3);
    std::uint32_t lut[256];
    // Each index has a colour of its own, and none equals Untouched.
    for (int i = 0; i < 256; ++i) lut[i] = 0x100000u * std::uint32_t(i) + 1;
    const Rect cases[] = {{0, 0, 320, 240}, {3, 2, 640, 480}, {1, 0, 960, 720}, {5, 1, 1000, 750}, {0, 7, 1280, 960}};
    for (const Rect& r : cases) {
        SCOPED_TRACE(std::to_string(r.w) + " x " + std::to_string(r.h));
        const int w = r.x + r.w + 3, h = r.y + r.h + 2;  // a margin that stays as it was
        constexpr std::uint32_t Untouched = 0xDEADBEEF;
        std::vector<std::uint32_t> surface(std::size_t(w) * h, Untouched);
        // The row length is passed in bytes, four to a pixel.
        ScalePicture(picture, lut, r, reinterpret_cast<std::uint8_t*>(surface.data()), w * 4);
        long wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                // The half moves to the pixel's centre. At twice the screen's width, window pixels
                // 0 and 1 map to 0.25 and 0.75, both screen pixel 0.
                const int sx = int((x - r.x + 0.5) * ScreenWidth / r.w), sy = int((y - r.y + 0.5) * ScreenHeight / r.h);
                // Outside the rectangle sx and sy can lie off the picture, so it is read only when
                // inside.
                const std::uint32_t expected = inside ? lut[picture[sy * ScreenWidth + sx]] : Untouched;
                wrong += surface[std::size_t(y) * w + x] != expected;
            }
        EXPECT_EQ(wrong, 0);
    }
}

constexpr long long Ms = 1000000;

TEST(WindowPacing, PresentsTheNewestFrameAtMostOnceAnInterval)
{
    struct Case {
        const char* what;
        long long now;
        bool waiting;
        long long last, next_events;
        VideoStep step;
    };
    const long long interval = 16 * Ms;
    // The next present is due at last + interval, and that very moment counts: 4 + 16 = 20
    // presents at 20. Otherwise wake is the earlier of the due time and the next events, but a due
    // time already passed with no frame waiting is left out, so 52 is expected and not 16.
    const Case cases[] = {
        {"a frame waits, an interval has passed", 20 * Ms, true, 4 * Ms, 22 * Ms, {true, 20 * Ms}},
        {"a frame waits, too soon: wake when due", 10 * Ms, true, 0, 30 * Ms, {false, 16 * Ms}},
        {"a frame waits, too soon: events come first", 10 * Ms, true, 0, 12 * Ms, {false, 12 * Ms}},
        {"no frame: only events", 50 * Ms, false, 0, 52 * Ms, {false, 52 * Ms}},
        {"no frame yet, a present just made: look when the next is due", 5 * Ms, false, 0, 40 * Ms, {false, 16 * Ms}},
        {"a present late by far: at once, not to catch up", 500 * Ms, true, 0, 501 * Ms, {true, 500 * Ms}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const VideoStep step = PlanVideo(c.now, c.waiting, c.last, interval, c.next_events);
        EXPECT_EQ(step.present, c.step.present);
        EXPECT_EQ(step.wake, c.step.wake);
    }
}

}  // namespace
}  // namespace pc
