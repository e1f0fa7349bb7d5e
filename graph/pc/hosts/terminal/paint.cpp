// Frames into what the terminal is sent, through libchafa: character cells
// in colour (half blocks and quadrants), sixels, kitty's or iTerm2's images.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "graph/pc/hosts/terminal/library.hpp"
#include "graph/pc/hosts/terminal/terminal.hpp"
#include "graph/pc/base/colour.hpp"

namespace pc {
namespace {

// Turns a frame's colour indexes and DAC into the bytes a terminal is sent, appended to the
// caller's string. OpenTerminalLibrary must succeed first, because terminal detection and the
// painter call through this pointer without testing it. ChooseDrawing picks cells or an image
// protocol; the painter's Open then records what the terminal can do, and Resize builds a canvas
// to PlanTerminal's layout. Each Paint scales the frame to that canvas, lets libchafa convert it,
// and sends either the changed cells or the whole image.
const Chafa* lib = nullptr;  // OpenTerminalLibrary

// In these two characters only one of a cell's colours can be seen; PaintSymbols leaves the other
// out.
constexpr std::uint32_t FullBlock = 0x2588, Space = ' ';

// The value of `name` in `environment`, or "" when it is not there.
std::string_view EnvValue(const char* const* environment, std::string_view name)
{
    // A null array is taken as an empty environment.
    for (const char* const* at = environment; at && *at; ++at) {
        const std::string_view entry = *at;
        // The '=' must follow the name directly, so TMUX does not match TMUX_PANE=%0; the size
        // test comes first and keeps that index inside the entry.
        if (entry.size() > name.size() && entry.substr(0, name.size()) == name && entry[name.size()] == '=')
            return entry.substr(name.size() + 1);
    }
    // A variable that is absent and one set to nothing look the same to the callers.
    return "";
}

// The caller owns the returned reference and must release it with chafa_term_info_unref.
ChafaTermInfo* DetectTerm(const char* const* environment)
{
    // libchafa reads the array only.
    return lib->chafa_term_db_detect(lib->chafa_term_db_get_default(), const_cast<gchar**>(environment));
}

void AppendNumber(unsigned n, std::string& out) { out += std::to_string(n); }

void AppendUtf8(std::uint32_t c, std::string& out)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // The full block, 0x2588, takes this branch and becomes the bytes E2 96 88.
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | c >> 18);
        out += char(0x80 | (c >> 12 & 0x3F));
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

}  // namespace

bool OpenTerminalLibrary(std::string& error)
{
    // A failed load leaves the pointer null, so nothing that calls libchafa may run after a false
    // return.
    lib = LoadChafa(error);
    return lib != nullptr;
}

void MoveTo(int col, int row, std::string& out)
{
    // The sequence counts from 1 and takes the row first: column 4, row 2 gives ESC [3;5H.
    out += "\x1b[";
    AppendNumber(unsigned(row + 1), out);
    out += ';';
    AppendNumber(unsigned(col + 1), out);
    out += 'H';
}

// With the default 80 x 24 and no pixels told, Symbols has 800 x 480 to fill; the 4:3 picture is
// 640 x 480, which makes 64 x 24 cells starting at column 8, row 0.
TerminalLayout PlanTerminal(TerminalSize size, TerminalDrawing drawing)
{
    // At least one cell each way keeps the divisions below from dividing by zero.
    const int cols = std::max(1, size.cols), all_rows = std::max(1, size.rows);
    const int rows = drawing == TerminalDrawing::Symbols ? all_rows : std::max(1, all_rows - 1);
    // A pixel size counts only when it gives every cell at least one pixel, so neither quotient
    // below can be 0. The height is compared with all the rows, the one kept free included,
    // because it covers them all.
    const bool told = size.x_pixels >= cols && size.y_pixels >= all_rows;
    const int cw = told ? size.x_pixels / cols : 10, ch = told ? size.y_pixels / all_rows : 20;
    const Rect r = PictureRect(cols * cw, rows * ch, false);
    // Rounds to the nearest whole cell, then keeps the result between one cell and the space there
    // is.
    const int c = std::clamp((r.w + cw / 2) / cw, 1, cols), h = std::clamp((r.h + ch / 2) / ch, 1, rows);
    TerminalLayout l{(cols - c) / 2, (rows - h) / 2, c, h, 8, 8};
    if (drawing == TerminalDrawing::Sixel) {
        l.cell_w = cw;
        l.cell_h = ch;
    } else if (drawing != TerminalDrawing::Symbols) {
        // Rounded up, so that the canvas is never smaller than the screen: 61 columns for 320
        // pixels give 6 a cell, 366 in all.
        l.cell_w = (ScreenWidth + c - 1) / c;
        l.cell_h = (ScreenHeight + h - 1) / h;
    }
    return l;
}

TerminalDrawing ChooseDrawing(Settings::TerminalMode mode, const char* const* environment)
{
    // A mode asked for by name returns at once, without a look at the environment or libchafa.
    switch (mode) {
    case Settings::TerminalMode::Symbols: return TerminalDrawing::Symbols;
    case Settings::TerminalMode::Sixel: return TerminalDrawing::Sixel;
    case Settings::TerminalMode::Kitty: return TerminalDrawing::Kitty;
    case Settings::TerminalMode::Iterm: return TerminalDrawing::Iterm;
    case Settings::TerminalMode::Auto: break;
    }
    // tmux passes no image on unless told to, whatever the terminal outside takes.
    if (!EnvValue(environment, "TMUX").empty()) return TerminalDrawing::Symbols;
    // Tested after TMUX, since a tmux started inside kitty can carry both variables.
    if (!EnvValue(environment, "KITTY_WINDOW_ID").empty()) return TerminalDrawing::Kitty;
    ChafaTermInfo* term = DetectTerm(environment);
    TerminalDrawing drawing = TerminalDrawing::Symbols;
    // The first sequence the terminal is known to have wins, kitty before iTerm2 before sixel;
    // with none of them the cells remain.
    if (lib->chafa_term_info_have_seq(term, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1))
        drawing = TerminalDrawing::Kitty;
    else if (lib->chafa_term_info_have_seq(term, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE))
        drawing = TerminalDrawing::Iterm;
    else if (lib->chafa_term_info_have_seq(term, CHAFA_TERM_SEQ_BEGIN_SIXELS))
        drawing = TerminalDrawing::Sixel;
    lib->chafa_term_info_unref(term);
    return drawing;
}

TerminalPainter::~TerminalPainter() { Close(); }

// The null tests let this run on a painter that was never opened, when libchafa may not be loaded
// either; clearing the pointers lets it run twice.
void TerminalPainter::Close()
{
    if (canvas_) lib->chafa_canvas_unref(static_cast<ChafaCanvas*>(canvas_));
    if (term_) lib->chafa_term_info_unref(static_cast<ChafaTermInfo*>(term_));
    canvas_ = term_ = nullptr;
}

void TerminalPainter::Open(TerminalDrawing drawing, const char* const* environment)
{
    // Opening again must first release the canvas and terminal information of the last time.
    Close();
    // One thread: libchafa's pool of one a core costs twice the CPU for the
    // same frame rate at the sizes a terminal has.
    lib->chafa_set_n_threads(1);
    drawing_ = drawing;
    ChafaTermInfo* term = DetectTerm(environment);
    const std::string_view colorterm = EnvValue(environment, "COLORTERM");
    // COLORTERM is enough for direct colour even where the database entry has no such sequence;
    // otherwise the richest palette found is used, down to 16 colours.
    if (colorterm == "truecolor" || colorterm == "24bit" || lib->chafa_term_info_have_seq(term, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT))
        colours_ = Colours::Direct;
    else if (lib->chafa_term_info_have_seq(term, CHAFA_TERM_SEQ_SET_COLOR_FGBG_256))
        colours_ = Colours::Indexed256;
    else
        colours_ = Colours::Indexed16;
    // A protocol asked for by name is spoken whatever the database says.
    ChafaTermInfo* fallback = lib->chafa_term_db_get_fallback_info(lib->chafa_term_db_get_default());
    // Only sequences the terminal's entry lacks are filled in; those it has stay. This comes after
    // the colour tests, so the fallback's sequences cannot sway them.
    lib->chafa_term_info_supplement(term, fallback);
    lib->chafa_term_info_unref(fallback);
    term_ = term;
    // Makes a canvas for 80 x 24 cells, so that Paint has one before the real size is given. It
    // needs the drawing and colours set above.
    Resize({});
}

void TerminalPainter::Resize(TerminalSize size)
{
    layout_ = PlanTerminal(size, drawing_);
    // A canvas keeps its geometry for life, so a new size takes a new canvas.
    if (canvas_) lib->chafa_canvas_unref(static_cast<ChafaCanvas*>(canvas_));
    ChafaCanvasConfig* config = lib->chafa_canvas_config_new();
    lib->chafa_canvas_config_set_geometry(config, layout_.cols, layout_.rows);
    lib->chafa_canvas_config_set_cell_geometry(config, layout_.cell_w, layout_.cell_h);
    // The screen's own colours: no contrast boost, no dithering.
    lib->chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
    lib->chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    lib->chafa_canvas_config_set_optimizations(config, CHAFA_OPTIMIZATION_NONE);
    // Only Symbols lowers this to the terminal's palette; the image protocols keep true colour
    // whatever the text colours are.
    ChafaCanvasMode mode = CHAFA_CANVAS_MODE_TRUECOLOR;
    switch (drawing_) {
    case TerminalDrawing::Symbols: {
        lib->chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SYMBOLS);
        if (colours_ == Colours::Indexed256) mode = CHAFA_CANVAS_MODE_INDEXED_256;
        if (colours_ == Colours::Indexed16) mode = CHAFA_CANVAS_MODE_INDEXED_16;
        // Shapes every terminal font has.
        ChafaSymbolMap* symbols = lib->chafa_symbol_map_new();
        lib->chafa_symbol_map_add_by_tags(symbols, ChafaSymbolTags(CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID |
                                                               CHAFA_SYMBOL_TAG_HALF | CHAFA_SYMBOL_TAG_QUAD));
        lib->chafa_canvas_config_set_symbol_map(config, symbols);
        // The configuration keeps what it needs of the map, so this reference can go; the same
        // holds for the canvas and the configuration below.
        lib->chafa_symbol_map_unref(symbols);
        break;
    }
    case TerminalDrawing::Sixel: lib->chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SIXELS); break;
    case TerminalDrawing::Kitty: lib->chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_KITTY); break;
    case TerminalDrawing::Iterm: lib->chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_ITERM2); break;
    }
    lib->chafa_canvas_config_set_canvas_mode(config, mode);
    canvas_ = lib->chafa_canvas_new(config);
    lib->chafa_canvas_config_unref(config);
    // One word a pixel, the very area Paint fills: 64 x 24 cells of 8 x 8 make 512 x 192, or 98304
    // words.
    rgba_.assign(std::size_t(layout_.cols * layout_.cell_w) * std::size_t(layout_.rows * layout_.cell_h), 0);
    // Forgets what the screen shows, which makes the next PaintSymbols draw every cell.
    shown_.clear();
}

void TerminalPainter::Paint(const TerminalFrame& frame, bool whole, std::string& out)
{
    // The picture at the canvas's own pixels, nearest neighbour, so that
    // libchafa does not blend the screen's pixels.
    std::uint32_t lut[256];
    for (int i = 0; i < 256; ++i) {
        // Copied as bytes, the entry lies in memory as R, G, B, A on a machine of either byte
        // order, which is the layout named to libchafa below; 255 makes it opaque.
        const Byte rgba[4] = {Rgb8(frame.dac[i][0]), Rgb8(frame.dac[i][1]), Rgb8(frame.dac[i][2]), 255};
        std::memcpy(&lut[i], rgba, 4);
    }
    const int w = layout_.cols * layout_.cell_w, h = layout_.rows * layout_.cell_h;
    auto* pixels = reinterpret_cast<std::uint8_t*>(rgba_.data());
    ScalePicture(frame.pixels, lut, {0, 0, w, h}, pixels, w * 4);
    lib->chafa_canvas_draw_all_pixels(static_cast<ChafaCanvas*>(canvas_), CHAFA_PIXEL_RGBA8_UNASSOCIATED, pixels, w, h,
                                 w * 4);
    // An image is sent whole every time, so `whole` matters only to the cells.
    if (drawing_ == TerminalDrawing::Symbols) PaintSymbols(whole, out);
    else PaintImage(out);
}

void TerminalPainter::PaintSymbols(bool whole, std::string& out)
{
    auto* canvas = static_cast<ChafaCanvas*>(canvas_);
    const std::size_t count = std::size_t(layout_.cols) * std::size_t(layout_.rows);
    // The layout has at least one cell, so the list Resize emptied always differs here.
    if (shown_.size() != count) {
        shown_.assign(count, {});
        whole = true;
    }
    // Position and colours start unknown on every call, so nothing relies on what other output
    // left in the terminal; the first cell drawn sends them anew.
    int at_col = -1, at_row = -1;  // the cursor, in canvas cells, when known
    bool have_fg = false, have_bg = false;
    std::uint32_t fg = 0, bg = 0;
    for (int y = 0; y < layout_.rows; ++y) {
        for (int x = 0; x < layout_.cols; ++x) {
            Cell cell{std::uint32_t(lib->chafa_canvas_get_char_at(canvas, x, y)), 0, 0};
            gint f = 0, b = 0;
            // Direct colours come as packed RGB, the others as palette indexes, and the colour
            // code below reads them accordingly.
            if (colours_ == Colours::Direct) lib->chafa_canvas_get_colors_at(canvas, x, y, &f, &b);
            else lib->chafa_canvas_get_raw_colors_at(canvas, x, y, &f, &b);
            // What the cell shows: a space only its background, a full block
            // only its foreground.
            if (cell.ch != Space) cell.fg = std::uint32_t(f);
            // An unseen colour stays 0, so that a change in it alone does not make the cell differ
            // and be sent again.
            if (cell.ch != FullBlock) cell.bg = std::uint32_t(b);
            Cell& shown = shown_[std::size_t(y * layout_.cols + x)];
            if (!whole && shown == cell) continue;
            shown = cell;
            // Neighbouring cells share one move: if 5, 6 and 9 of a row changed, it is sent before
            // 5 and 9. A new row gets its own, so line wrapping is not relied on.
            if (at_row != y || at_col != x) MoveTo(layout_.col + x, layout_.row + y, out);
            std::string sgr;
            const auto colour = [&](bool background, std::uint32_t c) {
                if (!sgr.empty()) sgr += ';';
                if (colours_ == Colours::Direct) {
                    sgr += background ? "48;2;" : "38;2;";
                    // 0xFF8000 as a foreground gives 38;2;255;128;0.
                    sgr += std::to_string(c >> 16 & 255) + ';' + std::to_string(c >> 8 & 255) + ';' +
                           std::to_string(c & 255);
                } else if (colours_ == Colours::Indexed256) {
                    sgr += (background ? "48;5;" : "38;5;") + std::to_string(c & 255);
                } else {
                    const unsigned n = c & 15;
                    // The bright half has codes of its own: index 3 is 33 or 43, index 9 is 91 or
                    // 101.
                    sgr += std::to_string((background ? 40 : 30) + (n >= 8 ? 60 + n - 8 : n));
                }
            };
            // A space leaves `fg` alone, so it still names the colour the terminal really holds
            // when the next visible shape is compared.
            if (cell.ch != Space && (!have_fg || fg != cell.fg)) {
                colour(false, cell.fg);
                have_fg = true;
                fg = cell.fg;
            }
            if (cell.ch != FullBlock && (!have_bg || bg != cell.bg)) {
                colour(true, cell.bg);
                have_bg = true;
                bg = cell.bg;
            }
            // Both colours go in one sequence, and none is sent when neither changed.
            if (!sgr.empty()) out += "\x1b[" + sgr + 'm';
            AppendUtf8(cell.ch, out);
            // Every shape in the symbol map is one column wide, so the cursor moves on by one.
            at_col = x + 1;
            at_row = y;
        }
    }
}

void TerminalPainter::PaintImage(std::string& out)
{
    MoveTo(layout_.col, layout_.row, out);
    GString* printed = lib->chafa_canvas_print(static_cast<ChafaCanvas*>(canvas_), static_cast<ChafaTermInfo*>(term_));
    // A view into libchafa's string, valid until that is freed at the end.
    std::string_view text(printed->str, printed->len);
    if (drawing_ == TerminalDrawing::Kitty) {
        // One image, replaced by each frame (a=T, i=1), so that the terminal
        // keeps no stack of old ones; and no answer (q=2), which would
        // arrive as typed keys.
        constexpr std::string_view Begin = "\x1b_Ga=T,";
        // ESC _Ga=T,f=32 becomes ESC _Ga=T,i=1,q=2,f=32; text without the opening is passed on as
        // it is.
        if (const std::size_t at = text.find(Begin); at != std::string_view::npos) {
            out.append(text.substr(0, at + Begin.size()));
            out += "i=1,q=2,";
            text.remove_prefix(at + Begin.size());
        }
    }
    out.append(text);
    // TRUE frees the characters with the string, so this must follow the last use of `text`.
    lib->g_string_free(printed, TRUE);
}

}  // namespace pc
