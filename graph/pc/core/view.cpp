// The picture of the screen as PCHOST_VIEW shows it, and the finished frame
// handed to the host and the recorders.
#include <cstring>
#include <utility>

#include "graph/pc/core/internal.hpp"
#include "graph/pc/core/model.hpp"
#include "graph/pc/core/recorder.hpp"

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

const Byte* Frame::Pixels() const
{
    if (!made) made = FramePicture();
    return made;
}

std::uint64_t Frame::ClockMs() const
{
    if (read_ms < 0) read_ms = std::int64_t(HostMs());
    return std::uint64_t(read_ms);
}

bool HandFrame(Moment moment)
{
    const bool ends = FrameEnds(moment);
    Frame frame{model.dac, moment, model.delay_calls, VideoMode() == GraphicsMode};
    if (ends) model.host->frame(frame);
    if (ends && frame.graphics) {  // the keys wait for a frame in graphics
        frame.shot_asked = std::exchange(model.shot_asked, false);
        frame.movie_asked = std::exchange(model.movie_asked, false);
    }
    bool ok = true;
    // Recorders write pictures in graphics mode only; what records ends
    // whenever asked. An idle recorder is not called, but for the keys.
    const bool keys = frame.shot_asked || frame.movie_asked;
    if (frame.graphics || moment == Moment::End)
        for (const Recorder* recorder : Recorders())
            if (*recorder->active || keys) ok = recorder->frame(frame) && ok;
    if (ends && model.settings.view == Settings::View::Drawn) std::memset(DrawnLayer, 0, sizeof DrawnLayer);
    return ok;
}

bool GraphicsEnd()
{
    const bool last = HandFrame(Moment::Last);
    return HandFrame(Moment::End) && last;
}

void QuitAsked() { HandFrame(Moment::End); }

void CaptureScreenshot() { model.shot_asked = true; }
void ToggleCaptureRecording() { model.movie_asked = true; }

bool Exiting() { return model.exiting; }

}  // namespace pc
