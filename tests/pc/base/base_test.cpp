// The bottom floor's helpers: the nearest name.
#include <gtest/gtest.h>

#include <string_view>

#include "graph/pc/base/nearest.hpp"

namespace {

TEST(Nearest, IsTheKnownNameFewestEditsAway)
{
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
    EXPECT_EQ(pc::EditDistance("kitten", "sitting"), 3u);
}

}  // namespace
