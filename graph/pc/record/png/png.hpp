// record/png/: the PNG format (format.cpp registers it), the only part
// that links zlib.
//
// 320 x 200 8-bit indexed PNG pictures of the display memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graph/pc/base/colour.hpp"
#include "math/types.hpp"

namespace pc {

// Replaces `out` with the PNG of width x height indexes, row after row, with
// the DAC as the palette (each component through Rgb8). The encoder's state
// lives from picture to picture and `out` keeps its capacity, so a recording
// that reuses its buffer allocates nothing after the first picture. False
// only when zlib fails. Not thread-safe: pictures are encoded on one thread.
bool EncodePng(const Byte* pixels, int width, int height, const Byte (&dac)[256][3], std::vector<Byte>& out);

// Writes the PNG to `path`, through a temporary file renamed into place, so
// a reader never sees half a picture. False with a reason when the file
// cannot be written.
bool WritePng(const std::string& path, const Byte* pixels, int width, int height, const Byte (&dac)[256][3],
              std::string& error);

}  // namespace pc
