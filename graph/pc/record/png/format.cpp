// PNG as the recorders see it: pictures, no movies.
#include "graph/pc/record/format.hpp"
#include "graph/pc/record/png/png.hpp"

namespace pc {
namespace {

bool Picture(const Frame& frame, std::vector<Byte>& out, std::string& error)
{
    if (EncodePng(frame.Pixels(), ScreenWidth, ScreenHeight, frame.dac, out)) return true;
    error = "cannot encode the picture";
    return false;
}

}  // namespace

extern const Format PngFormat = {
    .name = "png",
    .title = "PNG",
    .picture = Picture,
    .movie_help = nullptr,
    .start = nullptr,
    .add = nullptr,
    .finish = nullptr,
    .abandon = nullptr,
};

}  // namespace pc
