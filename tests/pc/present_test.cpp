// What every showing host shares: typed text as the PC's keys.
#include <gtest/gtest.h>

#include "graph/pc/pc.hpp"
#include "graph/pc/present/text_keys.hpp"
#include "testing/screen.hpp"

namespace {

class TypedText : public testing::Test {
protected:
    void SetUp() override { FreshMachine(); }
};

TEST_F(TypedText, BecomesCodePage437Characters)
{
    pc::QueueText("a\xC3\xA9\xE2\x82\xAC\xC3\x9F\xE2\x96\x91", pc::QueueKey);  // a, e acute, euro (none), sharp s, light shade
    EXPECT_EQ(getch(), 'a');
    EXPECT_EQ(getch(), 130);
    EXPECT_EQ(getch(), 225);
    EXPECT_EQ(getch(), 176);
    EXPECT_FALSE(kbhit());
    pc::QueueText("\xC3", pc::QueueKey);  // cut short
    pc::QueueText("\x80z", pc::QueueKey);  // a stray continuation byte
    EXPECT_EQ(getch(), 'z');
    EXPECT_FALSE(kbhit());
}

}  // namespace
