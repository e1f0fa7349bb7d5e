// Where the terminal host puts the picture: 4:3 in the cells' true shape,
// the largest that fits, centred, and how many pixels it hands libchafa.
#include <array>

#include <gtest/gtest.h>

#include "graph/pc/hosts/terminal/terminal.hpp"

namespace {

using pc::TerminalDrawing;

// Runs a table of terminal sizes and drawing methods through PlanTerminal and compares each
// resulting layout whole. Rows with zero pixel sizes pin the fallback cell shape, the others a
// shape worked out from the reported pixels.
TEST(TerminalLayout, TheLargest43PictureThatFitsCentred)
{
    // Sizes are columns, rows, then the terminal's width and height in pixels: 960/120 by 480/60
    // gives square 8x8 cells, so 60 rows need 60 * 4/3 = 80 columns, and (120 - 80) / 2 leaves 20
    // on the left.
    const struct {
        const char* what;
        pc::TerminalSize size;
        TerminalDrawing drawing;
        pc::TerminalLayout expected;
    } cases[] = {
        {"1:2 cells, exactly 4:3", {80, 30, 0, 0}, TerminalDrawing::Symbols, {0, 0, 80, 30, 8, 8}},
        {"wider: bars left and right", {100, 30, 0, 0}, TerminalDrawing::Symbols, {10, 0, 80, 30, 8, 8}},
        {"taller: bars above and below", {80, 40, 0, 0}, TerminalDrawing::Symbols, {0, 5, 80, 30, 8, 8}},
        {"square cells told by the terminal", {120, 60, 960, 480}, TerminalDrawing::Symbols, {20, 0, 80, 60, 8, 8}},
        {"an image leaves the last row free", {80, 31, 800, 620}, TerminalDrawing::Sixel, {0, 0, 80, 30, 10, 20}},
        {"sixel in cells of unknown size", {80, 25, 0, 0}, TerminalDrawing::Sixel, {8, 0, 64, 24, 10, 20}},
        {"kitty: no more pixels than the screen", {200, 61, 2000, 1220}, TerminalDrawing::Kitty,
         {20, 0, 160, 60, 2, 4}},
        {"one cell", {1, 1, 0, 0}, TerminalDrawing::Iterm, {0, 0, 1, 1, 320, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const pc::TerminalLayout l = pc::PlanTerminal(c.size, c.drawing);
        const auto& e = c.expected;
        // Comparing all six numbers as one array makes a failure print the complete layout.
        EXPECT_EQ((std::array{l.col, l.row, l.cols, l.rows, l.cell_w, l.cell_h}),
                  (std::array{e.col, e.row, e.cols, e.rows, e.cell_w, e.cell_h}));
    }
}

}  // namespace
