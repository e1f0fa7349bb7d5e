// PNG as the recorders see it: pictures, no movies.
#include "graph/pc/record/format.hpp"
#include "graph/pc/record/png/png.hpp"

namespace pc {
namespace {

// A picture as shown (PCHOST_CAPTURE=shown): 4:3 at 1600 x 1200, each
// screen pixel 5 wide and 6 tall (nearest neighbour), as a monitor shows
// the 320 x 200 screen's pixels, 1.2 times as tall as wide.
constexpr int ShownScale[2] = {5, 6};
constexpr int ShownWidth = ScreenWidth * ShownScale[0], ShownHeight = ScreenHeight * ShownScale[1];

const Byte* Enlarged(const Byte* pixels)
{
    static std::vector<Byte> shown(std::size_t(ShownWidth) * ShownHeight);
    for (int y = 0; y < ShownHeight; ++y) {
        const Byte* from = pixels + std::size_t(y / ShownScale[1]) * ScreenWidth;
        Byte* to = shown.data() + std::size_t(y) * ShownWidth;
        for (int x = 0; x < ShownWidth; ++x) to[x] = from[x / ShownScale[0]];
    }
    return shown.data();
}

bool Picture(const Frame& frame, bool shown, std::vector<Byte>& out, std::string& error)
{
    if (EncodePng(shown ? Enlarged(frame.Pixels()) : frame.Pixels(), shown ? ShownWidth : ScreenWidth,
                  shown ? ShownHeight : ScreenHeight, frame.dac, out))
        return true;
    error = "cannot encode the picture";
    return false;
}

}  // namespace

extern const Format PngFormat = {
    .name = "png",
    .title = "PNG",
    .picture = Picture,
    .shown_help = "  PCHOST_CAPTURE=screen PNG screenshots (Ctrl+F5, PCHOST_SCREENSHOT) of the\n"
                  "                       screen's 320 x 200 pixels (the default); shown: as\n"
                  "                       shown at 4:3, 1600 x 1200, each pixel 5 x 6\n",
    .movie_help = nullptr,
    .start = nullptr,
    .add = nullptr,
    .finish = nullptr,
    .abandon = nullptr,
};

}  // namespace pc
