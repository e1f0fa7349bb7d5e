// The bottom floor's helpers: the nearest name.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "graph/pc/base/nearest.hpp"
#include "graph/pc/base/quote.hpp"

namespace {

TEST(Nearest, IsTheKnownNameFewestEditsAway)
{
    // The empty name is as many edits from a known name as that name is long, so the shortest,
    // PCHOST with 6, wins.
    constexpr std::string_view Known[] = {"PCHOST", "PCHOST_KEYS", "PCHOST_TRACE", "PCHOST_VIEW"};
    const struct {
        const char* what;
        std::string_view name, nearest;
    } cases[] = {
        {"one letter missing", "PCHOST_TRAC", "PCHOST_TRACE"},
        {"one letter too many", "PCHOST_KEYSS", "PCHOST_KEYS"},
        {"letters swapped", "PCHOST_VEIW", "PCHOST_VIEW"},
        {"nothing alike", "", "PCHOST"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pc::Nearest(c.name, Known), c.nearest);
    }
    // k to s, e to i, and an added g.
    EXPECT_EQ(pc::EditDistance("kitten", "sitting"), 3u);
}

// The page's values must be UTF-8 text, as a strict decoder takes it.
TEST(Quoting, TextIsWhatAStrictUtf8DecoderTakes)
{
    // Decoded loosely, C0 80 would be U+0000 in two bytes, ED A0 80 U+D800 and F4 90 80 80
    // U+110000; E2 82 lacks its third byte. The literal after a\xFF is split because the b would
    // otherwise be read as another hex digit.
    const struct {
        const char* what;
        std::string value;
        bool text;
    } cases[] = {
        {"two- and four-byte characters", "\xC3\xA9\xF0\x9F\x99\x82", true},
        {"a byte that begins nothing", "a\xFF" "b", false},
        {"an overlong form", "\xC0\x80", false},
        {"a surrogate", "\xED\xA0\x80", false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
        {"a character cut short", "x\xE2\x82", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pc::Utf8Text(c.value), c.text);
    }
}

}  // namespace
