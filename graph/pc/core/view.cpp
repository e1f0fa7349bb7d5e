// The picture of the screen as PCHOST_VIEW shows it.
#include <cstring>

#include "graph/pc/core/internal.hpp"
#include "graph/pc/core/model.hpp"

namespace pc {
namespace {

Byte picture[DisplayBytes];

}  // namespace

const Byte* FramePicture()
{
    if (model.settings.view == Settings::View::Memory) return DisplayMemory;
    // Branch-free, so that the compiler can do it 16 or 32 bytes at a time.
    for (std::size_t i = 0; i < DisplayBytes; ++i) {
        const Byte drawn = DrawnLayer[i];
        picture[i] = Byte(drawn | (DisplayMemory[i] & -Byte(drawn == 0)));
    }
    return picture;
}

void EndFrame()
{
    model.host->frame();
    PicturesAtFrameEnd();
    if (model.settings.view == Settings::View::Drawn) std::memset(DrawnLayer, 0, sizeof DrawnLayer);
}

}  // namespace pc
