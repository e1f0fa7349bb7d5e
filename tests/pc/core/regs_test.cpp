// The byte views of the registers are the bytes of the word views on any
// host: a program for the PC sets ax and reads ah, or sets al and reads ax.
#include <gtest/gtest.h>

#include "graph/pc/pc.hpp"

namespace {

struct Pair {
    const char* name;
    Word WORDREGS::* word;
    Byte BYTEREGS::* low;
    Byte BYTEREGS::* high;
};

const Pair Pairs[] = {
    {"ax", &WORDREGS::ax, &BYTEREGS::al, &BYTEREGS::ah},
    {"bx", &WORDREGS::bx, &BYTEREGS::bl, &BYTEREGS::bh},
    {"cx", &WORDREGS::cx, &BYTEREGS::cl, &BYTEREGS::ch},
    {"dx", &WORDREGS::dx, &BYTEREGS::dl, &BYTEREGS::dh},
};

TEST(Registers, BytesOfAWordAreItsLowAndHighByte)
{
    for (const Pair& p : Pairs) {
        SCOPED_TRACE(p.name);
        REGS r{};
        r.x.*p.word = 0x0D12;
        EXPECT_EQ(r.h.*p.low, 0x12);
        EXPECT_EQ(r.h.*p.high, 0x0D);
    }
}

TEST(Registers, WordOfTwoBytesIsHighTimes256PlusLow)
{
    for (const Pair& p : Pairs) {
        SCOPED_TRACE(p.name);
        REGS r{};
        r.x.*p.word = 0xFFFF;
        r.h.*p.low = 0x34;
        EXPECT_EQ(r.x.*p.word, 0xFF34) << "writing the low byte keeps the high one";
        r.h.*p.high = 0x10;
        EXPECT_EQ(r.x.*p.word, 0x1034);
    }
}

TEST(Registers, AByteWritesOnlyItsOwnRegister)
{
    for (const Pair& p : Pairs) {
        SCOPED_TRACE(p.name);
        REGS r{};
        r.h.*p.low = 0xAB;
        r.h.*p.high = 0xCD;
        for (const Pair& other : Pairs) {
            if (other.word != p.word) {
                EXPECT_EQ(r.x.*other.word, 0) << other.name;
            }
        }
        EXPECT_EQ(r.x.si, 0);
        EXPECT_EQ(r.x.di, 0);
    }
}

}  // namespace
