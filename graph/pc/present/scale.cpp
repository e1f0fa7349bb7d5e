// The picture scaled into a window's pixels, nearest neighbour.
#include <cstddef>
#include <cstring>
#include <vector>

#include "graph/pc/base/screen.hpp"
#include "graph/pc/present/present.hpp"

namespace pc {

void ScalePicture(const Byte* picture, const std::uint32_t* lut, Rect r, std::uint8_t* pixels, int pitch)
{
    std::vector<int> column(std::size_t(r.w));
    for (int x = 0; x < r.w; ++x) column[std::size_t(x)] = (2 * x + 1) * ScreenWidth / (2 * r.w);
    int drawn = -1;  // the screen row of the window row above, if it was drawn
    for (int y = 0; y < r.h; ++y) {
        const int sy = (2 * y + 1) * ScreenHeight / (2 * r.h);
        auto* row = reinterpret_cast<std::uint32_t*>(pixels + std::ptrdiff_t(r.y + y) * pitch) + r.x;
        if (sy == drawn) {
            std::memcpy(row, reinterpret_cast<const std::uint8_t*>(row) - pitch, std::size_t(r.w) * 4);
            continue;
        }
        const Byte* src = picture + sy * ScreenWidth;
        for (int x = 0; x < r.w; ++x) row[x] = lut[src[column[std::size_t(x)]]];
        drawn = sy;
    }
}

}  // namespace pc
