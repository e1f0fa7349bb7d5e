// The headless host: time is virtual, each pause moves the clock by its
// length at once.
#include <gtest/gtest.h>

#include "graph/pc/core/internal.hpp"
#include "graph/pc/pc.hpp"
#include "testing/screen.hpp"

namespace {

TEST(HeadlessHost, EachPauseMovesTheVirtualClockByItsLength)
{
    FreshMachine();
    EXPECT_EQ(pc::HostMs(), 0u);
    delay(5);
    delay(500);
    delay(0);
    EXPECT_EQ(pc::HostMs(), 505u);
    FreshMachine();
    EXPECT_EQ(pc::HostMs(), 0u) << "a new run starts at 0";
}

}  // namespace
