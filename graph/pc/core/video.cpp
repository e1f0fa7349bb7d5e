// Interrupt 10h, the display memory, the DAC and far addressing.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "graph/pc/core/internal.hpp"
#include "graph/pc/core/model.hpp"

namespace pc {
namespace {

// digits is the least width, filled with zeros: Hex(0x13, 4) gives "0013h".
std::string Hex(unsigned v, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*Xh", digits, v);
    return text;
}

// The host bytes at seg:off .. seg:off + bytes - 1.
const Byte* Resolve(Word seg, Word off, std::size_t bytes, const char* what)
{
    // The sum is made in std::size_t, so a block reaching past the end of the segment is refused
    // instead of wrapping round to offset 0 as a Word would.
    if (seg == VideoSeg && std::size_t(off) + bytes <= sizeof DisplayMemory) return DisplayMemory + off;
    if (seg == DataSeg) {
        for (const Block& b : model.blocks)
            if (off >= b.offset && std::size_t(off) + bytes <= b.offset + b.size)
                return reinterpret_cast<const Byte*>(b.base) + (off - b.offset);
    }
    const bool known = seg == VideoSeg || seg == DataSeg;
    Fatal(std::string(what) + ": es:dx = " + Hex(seg, 4) + ":" + Hex(off, 4) + ", " + std::to_string(bytes) +
          " bytes: " + (known ? "the block does not lie within one table of the segment" : "no such segment"));
}

// Each register takes three bytes of the table: with first = 8, register 10 is filled from bytes 6
// to 8.
void LoadDac(Word first, Word count, Word seg, Word off)
{
    if (std::size_t(first) + count > 256)
        Fatal("int 10h ax=1012h: registers " + std::to_string(first) + " + " + std::to_string(count) +
              " exceed the 256 of the DAC");
    const Byte* table = Resolve(seg, off, std::size_t(count) * 3, "int 10h ax=1012h");
    for (std::size_t i = 0; i < count; ++i)
        for (int c = 0; c < 3; ++c) model.dac[first + i][c] = table[i * 3 + c] & 63;  // the DAC keeps 6 bits
    Trace("dac %u %u", unsigned(first), unsigned(count));
}

Byte ReadPixel(Word column, Word row)
{
    // A pixel that is not on the screen reads as colour 0.
    if (column >= ScreenWidth || row >= ScreenHeight) return 0;
    // Reads display memory alone; a pixel present only in DrawnLayer is not seen. Row 1, column 5
    // is byte 325 at a width of 320.
    return DisplayMemory[std::size_t(row) * ScreenWidth + column];
}

}  // namespace

Byte VideoMode() { return model.mode; }
const DacTable& Dac() { return model.dac; }

// The order matters: GraphicsEnd must run while model.mode is still graphics, because HandFrame
// reads it to decide whether the recorders get the last picture. The host is told last, once the
// new mode is in force.
void SetVideoMode(Byte al)
{
    const Byte m = al & 0x7F;  // bit 7 asks to keep the display memory
    if (m != GraphicsMode && m != TextMode)
        Fatal("int 10h ah=00h: video mode " + Hex(m, 2) + " is not available (13h and 03h are)");
    if (model.mode == GraphicsMode && m == TextMode) GraphicsEnd();
    // 13h clears both layers; 93h sets the same mode and leaves them as they are.
    if (m == GraphicsMode && !(al & 0x80)) {
        std::memset(DisplayMemory, 0, sizeof DisplayMemory);
        std::memset(DrawnLayer, 0, sizeof DrawnLayer);  // what was drawn is gone with it
    }
    model.mode = m;
    Trace("mode %u", unsigned(m));
    ActiveHost().mode(m, Frame{model.dac, Moment::Wait, model.delay_calls, m == GraphicsMode});
}

}  // namespace pc

using namespace pc;

// Gives a host table an offset in the emulated data segment, which Resolve turns back into a
// pointer. A range inside a known block reuses it: 3 bytes into a block at offset 256 gives 259.
// Only the address is kept, so the table must stay in place while its offset is used.
Word DataOffset(const void* block, std::size_t bytes)
{
    EnsureStarted();
    const auto base = reinterpret_cast<std::uintptr_t>(block);
    for (const Block& b : model.blocks)
        if (base >= b.base && base - b.base + bytes <= b.size) return Word(b.offset + (base - b.base));
    // Comparing with the room left avoids a sum that could overflow for a huge size.
    if (bytes > 65536 - model.next_offset)
        Fatal("the data segment has no room left for a table of " + std::to_string(bytes) + " bytes");
    model.blocks.push_back({base, bytes, model.next_offset});
    model.next_offset += bytes;
    return Word(model.blocks.back().offset);
}

void segread(SREGS* seg) { *seg = {DataSeg, DataSeg, DataSeg, DataSeg}; }

// es is the data segment here, so a dx obtained from DataOffset works for loading the DAC.
int int86(int intno, REGS* in, REGS* out)
{
    SREGS seg;
    segread(&seg);
    return int86x(intno, in, out, &seg);
}

int int86x(int intno, REGS* in, REGS* out, SREGS* seg)
{
    EnsureStarted();
    if (intno != 0x10) Fatal("int " + Hex(unsigned(intno) & 0xFF, 2) + " is not served (only int 10h is)");
    // Working on a copy lets in and out be the same object.
    REGS r = *in;
    if (r.h.ah == 0x00) {
        SetVideoMode(r.h.al);
    } else if (r.x.ax == 0x1012) {
        LoadDac(r.x.bx, r.x.cx, seg->es, r.x.dx);
    } else if (r.x.ax == 0x0D00 || r.h.ah == 0x0D) {
        // Only al changes, so colour 5 comes back as ax = 0D05h.
        r.h.al = ReadPixel(r.x.cx, r.x.dx);
    } else {
        Fatal("int 10h ax=" + Hex(r.x.ax, 4) + " is not served (ah=00h, ax=1012h and ah=0Dh are)");
    }
    *out = r;
    return r.x.ax;
}
