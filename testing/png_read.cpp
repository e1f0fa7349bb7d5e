/*
 * Loads a palette PNG through libpng in one call and copies its indexes and colours into the
 * caller's image, which stays untouched if the file is refused.
 */
#include "testing/png_read.hpp"

#include <cstdio>

#include <png.h>

bool ReadIndexedPng(const std::string& path, IndexedImage& image)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    // libpng reports an error by jumping back to this setjmp, which then returns nonzero: the
    // block is skipped, ok is still false, and the cleanup below runs.
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
        png_colorp colours = nullptr;
        int count = 0;
        if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(png, info) == 8 &&
            png_get_PLTE(png, info, &colours, &count)) {
            image.width = int(png_get_image_width(png, info));
            image.height = int(png_get_image_height(png, info));
            png_bytepp rows = png_get_rows(png, info);
            image.pixels.clear();
            for (int y = 0; y < image.height; ++y) image.pixels.insert(image.pixels.end(), rows[y], rows[y] + image.width);
            image.palette.clear();
            for (int i = 0; i < count; ++i) image.palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
            ok = true;
        }
    }
    // This frees the rows as well, so the pixels had to be copied before. It accepts null pointers
    // from a failed creation.
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return ok;
}
