// The palette that InitGraphics loads, every index with its number: each
// family of 36 shades (Blue, Green, Cyan, Red, Magenta, Yellow, Grey) on
// two rows of 18, intensities 0..17 and 18..35, and the four indexes
// 252..255 outside the bands (black) on the last row. Any key ends it.
#include "graph/graph.hpp"

namespace {

using namespace pcgraph;

// Digits of 3 x 5 pixels, a row of three bits each, the top row first.
constexpr int Glyphs[10] = {0b111'101'101'101'111, 0b010'110'010'010'111, 0b111'001'111'100'111,
                            0b111'001'111'001'111, 0b101'101'111'001'001, 0b111'100'111'001'111,
                            0b111'100'111'101'111, 0b111'001'001'001'001, 0b111'101'111'101'111,
                            0b111'101'111'001'111};

void Digit(int x, int y, int digit, Byte colour)
{
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 3; ++col)
            if (Glyphs[digit] >> ((4 - row) * 3 + (2 - col)) & 1) Plot(std::int16_t(x + col), std::int16_t(y + row), colour);
}

// Cells of 17 x 13 pixels; the number centred, black on light colours.
void Cell(int index, int column, int row)
{
    const int x = 7 + column * 17, y = 3 + row * 13;
    for (int dy = 0; dy < 12; ++dy)
        Draw(std::int16_t(x), std::int16_t(y + dy), std::int16_t(x + 15), std::int16_t(y + dy), Byte(index));
    const RGB& c = Color[index];
    const Byte ink = 2 * c.Red + 4 * c.Grn + c.Blu > 120 ? Black : White;
    const int digits = index >= 100 ? 3 : index >= 10 ? 2 : 1;
    int left = x + 8 - (digits * 4 - 1) / 2;
    for (int place = digits - 1; place >= 0; --place, left += 4) {
        int d = index;
        for (int k = 0; k < place; ++k) d /= 10;
        Digit(left, y + 4, d % 10, ink);
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    pc::Start(argc, argv, "The palette's 256 colours with their numbers; any key ends it.");
    InitGraphics();
    for (int index = 0; index < 256; ++index) Cell(index, index % 18, index / 18);
    while (!kbhit()) delay(40);
    ExitGraphics();
    return 0;
}
