#include "graph/raster.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "graph/pc/pc.hpp"
#include "math/ieee.hpp"
#include "math/scalar.hpp"

std::int16_t XRes;
std::int16_t YRes;
Word PreCalcY[200];
PaletteRegister Color;
REGS reg;
SREGS inreg;

void SetMode(std::int16_t Mode)
{
    reg.h.ah = 0;
    reg.h.al = Byte(Mode);
    int86(0x10, &reg, &reg);
}

void PreCalc()
{
    std::memset(PreCalcY, 0, sizeof PreCalcY);
    for (int j = 0; j < 200; ++j) PreCalcY[j] = Word(XRes * j);
}

namespace {

// Plot's body, also that of lines and circles.
inline void PlotPixel(std::int16_t x, std::int16_t y, Byte color)
{
    if (x < 0 || y < 0 || x > 319 || y > 199) return;
    // A Word offset: always inside the 64 KiB of the display segment.
    pc::WriteDisplay(Word(PreCalcY[y] + x), color);
}

}  // namespace

void Plot(std::int16_t x, std::int16_t y, Byte color) { PlotPixel(x, y, color); }

void ClearPalette(PaletteRegister& Color)
{
    for (RGB& entry : Color) entry = {0, 0, 0};
}

void SetPalette(PaletteRegister& Hue)
{
    reg.x.ax = 0x1012;
    segread(&inreg);
    inreg.es = inreg.ds;
    reg.x.bx = 0;
    reg.x.cx = 256;
    reg.x.dx = DataOffset(Hue, sizeof Hue);
    int86x(0x10, &reg, &reg, &inreg);
}

void InitPalette2(PaletteRegister& Color)
{
    // Band n has the colour bits n + 1: 4 red, 2 green, 1 blue.
    for (int band = 0; band < 7; ++band) {
        const int bits = band + 1;
        for (int k = 0; k < 36; ++k) {
            const Byte v = Byte(Round(ToFloat(double(k) * 1.8)));
            RGB& entry = Color[band * 36 + k];
            entry.Red = (bits & 4) ? v : 0;
            entry.Grn = (bits & 2) ? v : 0;
            entry.Blu = (bits & 1) ? v : 0;
        }
    }
}

void Swap(std::int16_t* first, std::int16_t* second) { std::swap(*first, *second); }

namespace {

void CircleWalk(Word x, Word y, Word radius, Byte color)
{
    std::int16_t target = 0;
    std::int16_t a = std::int16_t(radius);
    std::int16_t b = 0;
    const std::int16_t r2 = Sqr(std::int16_t(radius));
    while (a >= b) {
        // sqrt of a negative (wrapped) difference is NaN, which Round turns into -32768.
        b = Round(ToFloat(std::sqrt(double(std::int16_t(r2 - Sqr(a))))));
        Swap(&target, &b);
        while (b < target) {
            const std::int16_t af = std::int16_t(std::int16_t(a * 120) / 100);
            const std::int16_t bf = std::int16_t(std::int16_t(b * 120) / 100);
            PlotPixel(std::int16_t(x + af), std::int16_t(y + b), color);
            PlotPixel(std::int16_t(x + bf), std::int16_t(y + a), color);
            PlotPixel(std::int16_t(x - af), std::int16_t(y + b), color);
            PlotPixel(std::int16_t(x - bf), std::int16_t(y + a), color);
            PlotPixel(std::int16_t(x - af), std::int16_t(y - b), color);
            PlotPixel(std::int16_t(x - bf), std::int16_t(y - a), color);
            PlotPixel(std::int16_t(x + af), std::int16_t(y - b), color);
            PlotPixel(std::int16_t(x + bf), std::int16_t(y - a), color);
            ++b;
        }
        if (a == INT16_MIN) break;  // the walk is over before a could wrap
        --a;
    }
}

}  // namespace

void Circle(Word x, Word y, Word radius, Byte color)
{
    CircleWalk(x, y, radius, color);
}

namespace {

// The walk of Draw along its long axis: from (lg, sh), LgDelta steps of
// LgStep, and a step of ShStep on the short axis whenever Cycle exceeds
// LgDelta. Pixel k of the walk has taken n(k) short steps, where
// Cycle0 + k * ShDelta - n(k) * LgDelta lies in (0, LgDelta]; so the walk can
// start at the first pixel whose long coordinate is on the screen and stop
// after the last, plotting exactly the pixels the whole walk would.
// plot(long, short) receives coordinates that are always within 16 bits.
template <class PlotFn>
void Walk(std::int32_t lg, std::int32_t sh, std::int32_t LgDelta, std::int32_t ShDelta, std::int32_t LgStep,
          std::int32_t ShStep, std::int32_t Cycle, std::int32_t last_on_screen, PlotFn plot)
{
    std::int64_t first = 0, final = LgDelta;
    if (LgStep > 0) {
        first = std::max<std::int64_t>(first, -lg);
        final = std::min<std::int64_t>(final, last_on_screen - lg);
    } else {
        first = std::max<std::int64_t>(first, lg - last_on_screen);
        final = std::min<std::int64_t>(final, lg);
    }
    if (first > final) return;
    if (first > 0) {
        const std::int64_t sum = Cycle + first * ShDelta;
        const std::int64_t steps = sum > 0 ? (sum - 1) / LgDelta : 0;
        Cycle = std::int32_t(sum - steps * LgDelta);
        lg += std::int32_t(first) * LgStep;
        sh += std::int32_t(steps) * ShStep;
    }
    for (std::int64_t k = first;; ++k) {
        plot(lg, sh);
        if (k == final) break;
        Cycle += ShDelta;
        if (Cycle > LgDelta) {
            Cycle -= LgDelta;
            sh += ShStep;
        }
        lg += LgStep;
    }
}

}  // namespace

namespace {

void DrawLine(std::int16_t xx1, std::int16_t yy1, std::int16_t xx2, std::int16_t yy2, Byte color)
{
    // End points are 16-bit, but their distance needs 17 bits: the deltas and
    // the error term are 32-bit, so the walk always joins the two end points.
    std::int32_t LgDelta = std::int32_t(xx2) - xx1;
    std::int32_t ShDelta = std::int32_t(yy2) - yy1;
    std::int32_t LgStep = 1;
    std::int32_t ShStep = 1;
    if (LgDelta < 0) {
        LgDelta = -LgDelta;
        LgStep = -1;
    }
    if (ShDelta < 0) {
        ShDelta = -ShDelta;
        ShStep = -1;
    }
    if (ShDelta < LgDelta) {
        Walk(xx1, yy1, LgDelta, ShDelta, LgStep, ShStep, LgDelta >> 1, 319,
             [color](std::int32_t x, std::int32_t y) { PlotPixel(std::int16_t(x), std::int16_t(y), color); });
    } else {
        // Steep, diagonal or a single point: walk along y. Cycle is taken
        // from the y distance before the two axes change roles.
        const std::int32_t Cycle = ShDelta >> 1;
        std::swap(LgDelta, ShDelta);
        std::swap(LgStep, ShStep);
        Walk(yy1, xx1, LgDelta, ShDelta, LgStep, ShStep, Cycle, 199,
             [color](std::int32_t y, std::int32_t x) { PlotPixel(std::int16_t(x), std::int16_t(y), color); });
    }
}

}  // namespace

void Draw(std::int16_t xx1, std::int16_t yy1, std::int16_t xx2, std::int16_t yy2, Byte color)
{
    DrawLine(xx1, yy1, xx2, yy2, color);
}

void InitGraphics()
{
    XRes = 320;
    YRes = 200;
    PreCalc();
    SetMode(0x13);
    ClearPalette(Color);
    InitPalette2(Color);
    SetPalette(Color);
}

void WaitForKey()
{
    while (Byte(getch()) == 0) {
    }
}

void ExitGraphics()
{
    sound(1000);
    delay(500);
    nosound();
    WaitForKey();
    SetMode(3);
}

void Title()
{
    textcolor(14);
    textbackground(1);
    clrscr();
}
