// The PC services a program of this library calls: the video interrupt 10h,
// mode-13h display memory, and the console keyboard, speaker, timer and text
// attributes. They are provided by a host chosen at run time with PCHOST
// (see the README or any program's --help): a window, or headless for tests
// and recording. This header is the host layer's whole public face: its
// names are the ones a program may rely on; the rest of graph/pc is the
// layer's own and is not installed.
//
// Interrupt 10h functions served by int86/int86x:
//   ah = 00h          set video mode al: 13h (320 x 200 x 256, memory cleared
//                     to colour 0) or 03h (80 x 25 text)
//   ax = 1012h        load cx DAC registers from bx on, from es:dx (3 bytes
//                     each: red, green, blue, 0..63)
//   ax = 0D00h        read the pixel at column cx, row dx into al
// Any other function, an unknown segment or a block that does not fit its
// segment ends the program with a message: there are no stray reads.
#pragma once

#if __cplusplus < 202002L
#error "pcgraph's headers need C++20: compile with -std=c++20 (g++ 10 or newer)"
#endif

#include <bit>
#include <cstddef>

#include "math/types.hpp"

struct WORDREGS {
    Word ax, bx, cx, dx, si, di, cflag, flags;
};

namespace pc_layout {
// The byte registers in the order the host stores the bytes of a Word, so
// that al is the low byte of ax on any host, as a program for the PC expects.
template <std::endian Order>
struct ByteRegs {
    Byte al, ah, bl, bh, cl, ch, dl, dh;
};
template <>
struct ByteRegs<std::endian::big> {
    Byte ah, al, bh, bl, ch, cl, dh, dl;
};
}  // namespace pc_layout

struct BYTEREGS : pc_layout::ByteRegs<std::endian::native> {};
static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big,
              "a Word's bytes are stored low first or high first");

// The two views share storage: h.al is the low byte of x.ax, h.ah its high
// byte, and so on. (Reading one view after writing the other is type
// punning, which g++ and clang++ define.)
union REGS {
    WORDREGS x;
    BYTEREGS h;
};
static_assert(sizeof(REGS) == 16);

struct SREGS {
    Word es, cs, ss, ds;
};

// Far addresses. A segment is an entry of the layer's own segment table:
//   A000h      the display memory (64 KiB, of which 64,000 bytes are shown)
//   DataSeg    the data segment: a 64 KiB space in which the program places
//              its tables with DataOffset
inline constexpr Word VideoSeg = 0xA000;
inline constexpr Word DataSeg = 0x1000;

// The display memory of mode 13h: the byte at y * 320 + x is the colour index
// of column x, row y. The whole 64 KiB segment exists, so any Word offset is
// in it; only the first 64,000 bytes are shown.
inline constexpr std::size_t DisplayBytes = 64000;
extern Byte DisplayMemory[65536];

namespace pc {
// The drawn view's record, beside display memory: for each byte, the last
// colour other than 0 drawn to it since the frame ended; 0 where none was.
// The layer's own: written only through WriteDisplay.
extern Byte DrawnLayer[65536];

// A drawing's write of `color` at `offset` of display memory: a colour
// other than 0 is kept for the drawn view too (PCHOST_VIEW=drawn), which
// shows every pixel a frame drew, as a monitor showed it while drawing.
inline void WriteDisplay(Word offset, Byte color)
{
    DisplayMemory[offset] = color;
    if (color != 0) DrawnLayer[offset] = color;
}
}  // namespace pc

// The offset in the data segment of a table of `bytes` bytes at `block`: the
// near address that goes into dx with es = ds. The same block always gets the
// same offset; the 64 KiB space runs full after many distinct tables, which
// ends the program with a message.
Word DataOffset(const void* block, std::size_t bytes);

// Issue interrupt `intno` (only 10h is served): in is read, then out is written.
int int86(int intno, REGS* in, REGS* out);
int int86x(int intno, REGS* in, REGS* out, SREGS* seg);
// The current segment registers: ds (= ss = es) is DataSeg.
void segread(SREGS* seg);

// Waits for a key and returns its character code; an extended key gives 0,
// then its scan code on the next call.
int getch();
// Non-zero when a key is waiting; the key stays waiting.
int kbhit();
// Starts a tone of hz on the speaker; nosound stops it.
void sound(unsigned hz);
void nosound();
// Waits ms milliseconds.
void delay(unsigned ms);
// Text attributes (PC colours 0..15) for later console output; clrscr clears
// the text screen with the background colour and homes the cursor.
void textcolor(int color);
void textbackground(int color);
void clrscr();

namespace pc {

// Checks the host settings and opens the host. Programs call it first, so that
// a bad setting stops them before anything runs (exit status 2); the first PC
// service starts it otherwise. The program's command line stays its own.
void Start();
// As Start(), for a program that leaves its command line to the layer:
// --help or -h prints usage, `description` (one line), the keys, settings and
// exit statuses, --version the version, then the program exits 0 (2 when
// that cannot be written); any other argument is refused with one line and
// exit status 2.
void Start(int argc, char* argv[], const char* description);

}  // namespace pc
