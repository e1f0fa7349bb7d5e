// What the terminal host's two files share: the picture as it goes to the
// terminal (paint.cpp, the only file that sees libchafa) and the host itself
// (host.cpp: its threads, the terminal's descriptor, keys and signals).
// A back end on the top floor: of the core it includes host.hpp only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graph/pc/base/screen.hpp"
#include "graph/pc/core/host.hpp"
#include "graph/pc/present/present.hpp"

namespace pc {

// One frame as the program left it: its colour indexes and the DAC.
struct TerminalFrame {
    Byte pixels[ScreenWidth * ScreenHeight];
    Byte dac[256][3];
};

// The terminal's size as TIOCGWINSZ tells it; pixels 0 when it does not.
struct TerminalSize {
    int cols = 80, rows = 24, x_pixels = 0, y_pixels = 0;
};

// How the picture is drawn: character cells in colour, or one of the
// three image protocols.
enum class TerminalDrawing { Symbols, Sixel, Kitty, Iterm };

// Where the picture goes: `cols` x `rows` cells from cell (`col`, `row`)
// (0-based), each cell `cell_w` x `cell_h` pixels of the picture handed to
// libchafa. The 4:3 picture, the largest that fits, centred, in the cells'
// true shape when the terminal tells its pixels and 1:2 cells otherwise;
// an image leaves the last row free, so that the cursor after it does not
// scroll the screen. Symbols: 8 x 8 pixels a cell (libchafa's own); sixel:
// the terminal's pixels (10 x 20 a cell when unknown); kitty and iTerm2
// images are scaled by the terminal, so they carry no more pixels than
// the screen's 320 x 200 needs.
struct TerminalLayout {
    int col, row, cols, rows, cell_w, cell_h;
};
TerminalLayout PlanTerminal(TerminalSize size, TerminalDrawing drawing);

// Loads libchafa, before anything below is used; false with the reason.
bool OpenTerminalLibrary(std::string& error);

// The drawing PCHOST_TERMINAL asks for, or for auto what the environment
// tells of the terminal (libchafa's terminal database from TERM and the
// protocols' variables; inside tmux, character cells, which it passes on).
TerminalDrawing ChooseDrawing(Settings::TerminalMode mode, const char* const* environment);

// The converter of frames into what the terminal is sent, libchafa's.
class TerminalPainter {
public:
    TerminalPainter() = default;
    TerminalPainter(const TerminalPainter&) = delete;
    TerminalPainter& operator=(const TerminalPainter&) = delete;
    ~TerminalPainter();

    // Reads the terminal's kind from `environment`; `drawing` as chosen.
    void Open(TerminalDrawing drawing, const char* const* environment);
    TerminalDrawing Drawing() const { return drawing_; }
    // A new size: the next Paint draws the whole picture.
    void Resize(TerminalSize size);
    // Appends to `out` what draws `frame` where the layout says: all of it
    // after a Resize or when `whole`, else (character cells) only the cells
    // that changed since the last Paint.
    void Paint(const TerminalFrame& frame, bool whole, std::string& out);
    const TerminalLayout& Layout() const { return layout_; }

private:
    struct Cell {
        std::uint32_t ch, fg, bg;
        bool operator==(const Cell&) const = default;
    };
    void Close();
    void PaintSymbols(bool whole, std::string& out);
    void PaintImage(std::string& out);

    TerminalDrawing drawing_ = TerminalDrawing::Symbols;
    enum class Colours { Direct, Indexed256, Indexed16 } colours_ = Colours::Direct;
    TerminalLayout layout_{};
    void* term_ = nullptr;    // ChafaTermInfo
    void* canvas_ = nullptr;  // ChafaCanvas
    std::vector<std::uint32_t> rgba_;  // the picture at the canvas's pixels, R G B A bytes
    std::vector<Cell> shown_;          // the cells on the screen; empty: unknown
};

// Cursor to cell (col, row), 0-based.
void MoveTo(int col, int row, std::string& out);

}  // namespace pc
