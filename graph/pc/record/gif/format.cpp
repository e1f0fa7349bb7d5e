// GIF as the recorders see it: one-image pictures, and animated recordings.
#include "graph/pc/record/format.hpp"
#include "graph/pc/record/gif/gif.hpp"

namespace pc {
namespace {

// Adapts the GIF encoder to the recorders' table of functions: a picture takes one call, while a
// recording passes as an untyped pointer from Start through Add to either Finish or Abandon, which
// frees it.
bool Picture(const Frame& frame, bool, std::vector<Byte>& out, std::string& error)
{
    return EncodeGifImage(frame.Pixels(), frame.dac, out, error);
}

void* Start(Handle out, std::string& error) { return GifStart(out, error); }

bool Add(void* movie, const Frame& frame, std::string& error)
{
    // On false the recording stays allocated and still needs Finish or Abandon.
    return GifFrame(static_cast<GifRecording*>(movie), frame.Pixels(), frame.dac, frame.ClockMs(), error);
}

bool Finish(void* movie, std::uint64_t end_ms, std::string& error)
{
    // Deletes the recording even when it returns false, so Abandon must not follow; an end_ms
    // before the last tick counts as that tick.
    return GifFinish(static_cast<GifRecording*>(movie), end_ms, error);
}

void Abandon(void* movie) { GifAbandon(static_cast<GifRecording*>(movie)); }

}  // namespace

extern const Format GifFormat = {
    .name = "gif",
    .title = "GIF",
    .picture = Picture,
    .shown_help = nullptr,
    .movie_help = "one animated GIF, playing at the program's speed",
    .start = Start,
    .add = Add,
    .finish = Finish,
    .abandon = Abandon,
};

}  // namespace pc
