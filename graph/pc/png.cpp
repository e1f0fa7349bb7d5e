#include "graph/pc/png.hpp"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <png.h>
#include <zlib.h>

namespace pc {
namespace {

// libpng reports errors by longjmp; keep everything that needs cleanup outside.
bool Encode(FILE* file, const Byte* pixels, int width, int height, const png_color* palette)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    // Pictures are written every frame while recording: favour speed; the
    // mostly black screens compress well anyway.
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, 256);
    png_write_info(png, info);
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

    const std::string temporary = path + ".part";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        error = "cannot write \"" + temporary + "\": " + std::strerror(errno);
        return false;
    }
    const bool encoded = Encode(file, pixels, width, height, palette);
    const bool closed = std::fclose(file) == 0;
    if (!encoded || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot write \"" + path + "\": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace pc
