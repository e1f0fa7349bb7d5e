/*
 * Encodes a picture of palette indices as an 8-bit PNG wholly in memory, then hands the bytes to
 * WriteFileReplacing. WritePng turns the DAC colours into a palette and Encode drives libpng,
 * whose output reaches the vector through Append. A failed encode returns before the file is
 * touched.
 */
#include "graph/pc/png.hpp"

#include <csetjmp>
#include <vector>
#include <png.h>
#include <zlib.h>

#include "graph/pc/files.hpp"

namespace pc {
namespace {

void Append(png_structp png, png_bytep data, png_size_t size)
{
    auto* out = static_cast<std::vector<Byte>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

// libpng reports errors by longjmp; keep everything that needs cleanup outside.
bool Encode(std::vector<Byte>& out, const Byte* pixels, int width, int height, const png_color* palette)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // A libpng error in a later call jumps back here with a non-zero value; a null info skips
    // setjmp, and the destroy call accepts it.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, Append, nullptr);
    // Pictures are written every frame while recording: favour speed; the
    // mostly black screens compress well anyway.
    png_set_compression_level(png, Z_BEST_SPEED);
    // Neighbouring palette indices need not be close in value, so row filters would gain little.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, 256);
    png_write_info(png, info);
    // Rows lie packed: at width 320, row 2 starts at byte 640.
    for (int y = 0; y < height; ++y) png_write_row(png, pixels + std::size_t(y) * std::size_t(width));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WritePng(const std::string& path, const Byte* pixels, int width, int height, const Byte (&dac)[256][3],
              std::string& error)
{
    png_color palette[256];
    for (int i = 0; i < 256; ++i) palette[i] = {Rgb8(dac[i][0]), Rgb8(dac[i][1]), Rgb8(dac[i][2])};
    std::vector<Byte> data;
    if (!Encode(data, pixels, width, height, palette)) {
        error = "cannot encode \"" + path + "\"";
        return false;
    }
    return WriteFileReplacing(path, data.data(), data.size(), error);
}

}  // namespace pc
