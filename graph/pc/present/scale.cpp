// The picture scaled into a window's pixels, nearest neighbour.
#include <cstddef>
#include <cstring>
#include <iterator>
#include <vector>

#include "graph/pc/base/screen.hpp"
#include "graph/pc/present/present.hpp"

namespace pc {

namespace {

// A row of a picture K times the screen's width: each screen pixel's colour
// looked up once and written K times.
template <int K>
void WholeRow(const Byte* src, const std::uint32_t* lut, std::uint32_t* row)
{
    for (int x = 0; x < ScreenWidth; ++x, row += K) {
        const std::uint32_t c = lut[src[x]];
        for (int k = 0; k < K; ++k) row[k] = c;
    }
}

using RowFn = void (*)(const Byte*, const std::uint32_t*, std::uint32_t*);
constexpr RowFn WholeRows[] = {nullptr, WholeRow<1>, WholeRow<2>, WholeRow<3>, WholeRow<4>, WholeRow<5>, WholeRow<6>};

}  // namespace

void ScalePicture(const Byte* picture, const std::uint32_t* lut, Rect r, std::uint8_t* pixels, int pitch)
{
    // At a whole multiple of the width, a window pixel x shows screen pixel
    // x / K, the one under its centre.
    const int times = r.w % ScreenWidth == 0 ? r.w / ScreenWidth : 0;
    const RowFn whole = times > 0 && times < int(std::size(WholeRows)) ? WholeRows[times] : nullptr;
    std::vector<int> column(whole ? 0 : std::size_t(r.w));
    for (int x = 0; x < int(column.size()); ++x) column[std::size_t(x)] = (2 * x + 1) * ScreenWidth / (2 * r.w);
    int drawn = -1;  // the screen row of the window row above, if it was drawn
    for (int y = 0; y < r.h; ++y) {
        const int sy = (2 * y + 1) * ScreenHeight / (2 * r.h);
        auto* row = reinterpret_cast<std::uint32_t*>(pixels + std::ptrdiff_t(r.y + y) * pitch) + r.x;
        if (sy == drawn) {
            std::memcpy(row, reinterpret_cast<const std::uint8_t*>(row) - pitch, std::size_t(r.w) * 4);
            continue;
        }
        const Byte* src = picture + sy * ScreenWidth;
        if (whole) whole(src, lut, row);
        else
            for (int x = 0; x < r.w; ++x) row[x] = lut[src[column[std::size_t(x)]]];
        drawn = sy;
    }
}

}  // namespace pc
