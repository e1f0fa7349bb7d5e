// GIF over giflib's sequential encoder. A recording is the screen descriptor
// with the first image's colours as the global table, the loop extension,
// then per image a graphic control extension (delay, transparent index,
// "do not dispose") and the rectangle that changed since the image before.
#include "graph/pc/record/gif.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <gif_lib.h>
#include <unistd.h>

#include "graph/pc/os/write.hpp"
#include "graph/pc/record/png.hpp"

namespace pc {
namespace {

constexpr int Width = ScreenWidth, Height = ScreenHeight;
constexpr std::size_t ScreenBytes = std::size_t(Width) * std::size_t(Height);
constexpr std::uint64_t TickMs = 20;         // browsers play shorter delays slower
constexpr std::uint64_t MaxDelayCs = 65535;  // the delay field's 16 bits
constexpr std::size_t FlushBytes = 1 << 16;

// Where giflib's output goes. It hands over a few bytes at a time: they are
// collected and written to the fd in large pieces.
struct Sink {
    int fd = -1;              // -1: kept in memory
    std::vector<Byte> bytes;  // not written yet
    std::string error;        // the first failure; nothing more is written after it
};

bool Flush(Sink& sink)
{
    if (!sink.error.empty()) return false;
    if (WriteAll(sink.fd, sink.bytes.data(), sink.bytes.size()) < sink.bytes.size()) {
        sink.error = std::string("cannot write: ") + std::strerror(errno);
        return false;
    }
    sink.bytes.clear();
    return true;
}

// giflib's output function: the count taken, 0 once writing has failed.
int Put(GifFileType* gif, const GifByteType* data, int size)
{
    Sink& sink = *static_cast<Sink*>(gif->UserData);
    if (!sink.error.empty()) return 0;
    sink.bytes.insert(sink.bytes.end(), data, data + size);
    if (sink.fd >= 0 && sink.bytes.size() >= FlushBytes && !Flush(sink)) return 0;
    return size;
}

// Keeps the first failure: the write error if there was one, else giflib's.
void NoteFailure(Sink& sink, int gif_error)
{
    if (!sink.error.empty()) return;
    const char* what = GifErrorString(gif_error);
    sink.error = std::string("GIF encoder: ") + (what ? what : "failed");
}

// A colour table: the DAC through Rgb8. Not copyable: the map points into it.
struct Palette {
    GifColorType colors[256];
    ColorMapObject map{256, 8, false, colors};
    explicit Palette(const DacTable& dac)
    {
        for (int i = 0; i < 256; ++i) colors[i] = {Rgb8(dac[i][0]), Rgb8(dac[i][1]), Rgb8(dac[i][2])};
    }
    Palette(const Palette&) = delete;
    Palette& operator=(const Palette&) = delete;
};

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
};

bool Begin(GifFileType* gif, const Palette& global, bool animated)
{
    if (animated) EGifSetGifVersion(gif, true);
    if (EGifPutScreenDesc(gif, Width, Height, 8, 0, &global.map) == GIF_ERROR) return false;
    if (!animated) return true;
    static const GifByteType Loop[3] = {1, 0, 0};  // sub-block 1: the loop count, 0 = forever
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK &&
           EGifPutExtensionBlock(gif, 3, Loop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
}

bool PutControl(GifFileType* gif, std::uint64_t delay_cs, int transparent)
{
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = int(delay_cs);
    control.TransparentColor = transparent < 0 ? NO_TRANSPARENT_COLOR : transparent;
    GifByteType bytes[4];
    const std::size_t size = EGifGCBToExtension(&control, bytes);
    return EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(size), bytes) == GIF_OK;
}

// The rectangle of `pixels`; where `transparent` >= 0, the pixels equal to
// `under` (what is shown already) are written as that index. `map` nullptr:
// the global table. `row` holds Width bytes (giflib writes into its line).
bool PutImage(GifFileType* gif, const Byte* pixels, const Byte* under, Rect r, int transparent,
              const ColorMapObject* map, Byte* row)
{
    // giflib drops the previous image's local table without freeing it when
    // the next image has none.
    if (!map && gif->Image.ColorMap) {
        GifFreeMapObject(gif->Image.ColorMap);
        gif->Image.ColorMap = nullptr;
    }
    if (EGifPutImageDesc(gif, r.left, r.top, r.width, r.height, false, map) == GIF_ERROR) return false;
    for (int y = r.top; y < r.top + r.height; ++y) {
        const std::size_t at = std::size_t(y) * Width + std::size_t(r.left);
        if (transparent < 0) {
            std::memcpy(row, pixels + at, std::size_t(r.width));
        } else {
            for (int x = 0; x < r.width; ++x)
                row[x] = pixels[at + x] == under[at + x] ? Byte(transparent) : pixels[at + x];
        }
        if (EGifPutLine(gif, row, r.width) == GIF_ERROR) return false;
    }
    return true;
}

bool SameRow(const Byte* a, const Byte* b, int y)
{
    return std::memcmp(a + std::size_t(y) * Width, b + std::size_t(y) * Width, Width) == 0;
}

// The smallest rectangle holding every pixel where `now` differs from
// `before`; width 0 when none does.
Rect Changed(const Byte* now, const Byte* before)
{
    int top = 0;
    while (top < Height && SameRow(now, before, top)) ++top;
    if (top == Height) return {};
    int bottom = Height - 1;
    while (SameRow(now, before, bottom)) --bottom;
    int left = Width, right = -1;
    for (int y = top; y <= bottom; ++y) {
        const Byte* a = now + std::size_t(y) * Width;
        const Byte* b = before + std::size_t(y) * Width;
        int l = 0;
        while (l < left && a[l] == b[l]) ++l;
        left = std::min(left, l);
        int r = Width - 1;
        while (r > right && a[r] == b[r]) --r;
        right = std::max(right, r);
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

// The index that the unchanged pixels of the rectangle should be written as,
// or -1 when they are better written as they are: transparency pays when it
// leaves fewer runs of equal indexes for the compressor, and needs an index
// that no changed pixel uses.
int ChooseTransparent(const Byte* now, const Byte* before, Rect r)
{
    bool used[256] = {};
    long runs_as_is = 0, runs_transparent = 0;
    for (int y = r.top; y < r.top + r.height; ++y) {
        const Byte* a = now + std::size_t(y) * Width + std::size_t(r.left);
        const Byte* b = before + std::size_t(y) * Width + std::size_t(r.left);
        int last = -1, last_transparent = -1;  // 256 stands for the transparent index
        for (int x = 0; x < r.width; ++x) {
            const bool changed = a[x] != b[x];
            if (changed) used[a[x]] = true;
            runs_as_is += a[x] != last;
            last = a[x];
            const int written = changed ? a[x] : 256;
            runs_transparent += written != last_transparent;
            last_transparent = written;
        }
    }
    if (runs_transparent >= runs_as_is) return -1;
    const bool* unused = std::find(used, used + 256, false);
    return unused == used + 256 ? -1 : int(unused - used);
}

}  // namespace

struct GifRecording {
    Sink sink;
    GifFileType* gif = nullptr;
    bool begun = false;         // the screen descriptor is written
    bool pending = false;       // an image waits for its delay, known at the next tick
    std::uint64_t tick = 0;     // the pending image's start, ms of the program's clock
    Byte next[ScreenBytes];     // the pending image
    DacTable next_dac;
    // The newest frame since the pending image's tick, if any: the run's
    // last screen, should it end before the next tick.
    bool later = false;
    Byte latest[ScreenBytes];
    DacTable latest_dac;
    Byte shown[ScreenBytes];    // what a player shows after the images written so far
    DacTable shown_dac;
    DacTable global_dac;
    Byte row[Width];
};

namespace {

// Writes the pending image, shown for `delay_cs`.
bool WritePending(GifRecording& g, std::uint64_t delay_cs)
{
    // A new DAC may change every pixel's colour: the whole screen again.
    const bool repaint = !g.begun || std::memcmp(g.next_dac, g.shown_dac, sizeof(DacTable)) != 0;
    if (!g.begun) {
        std::memcpy(g.global_dac, g.next_dac, sizeof(DacTable));
        if (!Begin(g.gif, Palette(g.global_dac), true)) return false;
        g.begun = true;
    }
    Rect rect{0, 0, Width, Height};
    int transparent = -1;
    bool draws = true;
    if (!repaint) {
        rect = Changed(g.next, g.shown);
        if (rect.width == 0) {
            // Nothing changed: the delay alone, as one pixel not drawn.
            rect = {0, 0, 1, 1};
            transparent = g.next[0];
            draws = false;
        } else {
            transparent = ChooseTransparent(g.next, g.shown, rect);
        }
    }
    std::unique_ptr<Palette> local;
    if (draws && std::memcmp(g.next_dac, g.global_dac, sizeof(DacTable)) != 0)
        local = std::make_unique<Palette>(g.next_dac);
    // A pause longer than the delay field holds goes on in images that draw
    // nothing; each part stays at least 2 cs.
    auto part = [](std::uint64_t cs) { return cs > MaxDelayCs ? std::min(MaxDelayCs, cs - 2) : cs; };
    std::uint64_t delay = part(delay_cs);
    if (!PutControl(g.gif, delay, transparent) ||
        !PutImage(g.gif, g.next, g.shown, rect, transparent, local ? &local->map : nullptr, g.row))
        return false;
    std::memcpy(g.shown, g.next, ScreenBytes);
    std::memcpy(g.shown_dac, g.next_dac, sizeof(DacTable));
    for (std::uint64_t left = delay_cs - delay; left > 0; left -= delay) {
        delay = part(left);
        if (!PutControl(g.gif, delay, g.shown[0]) ||
            !PutImage(g.gif, g.shown, g.shown, {0, 0, 1, 1}, g.shown[0], nullptr, g.row))
            return false;
    }
    return true;
}

void Hold(GifRecording& g, const Byte* pixels, const DacTable& dac)
{
    std::memcpy(g.next, pixels, ScreenBytes);
    std::memcpy(g.next_dac, dac, sizeof(DacTable));
}

}  // namespace

GifRecording* GifStart(int fd, std::string& error)
{
    auto g = std::make_unique<GifRecording>();
    g->sink.fd = fd;
    g->sink.bytes.reserve(2 * FlushBytes);
    int code = 0;
    g->gif = EGifOpen(&g->sink, Put, &code);
    if (!g->gif) {
        NoteFailure(g->sink, code);
        error = g->sink.error;
        return nullptr;
    }
    return g.release();
}

bool GifFrame(GifRecording* g, const Byte* pixels, const DacTable& dac, std::uint64_t clock_ms, std::string& error)
{
    if (!g->sink.error.empty()) {
        error = g->sink.error;
        return false;
    }
    if (g->pending && clock_ms < g->tick + TickMs) {
        // Before the next tick only a frame that ends at this tick still counts.
        if (clock_ms <= g->tick) {
            Hold(*g, pixels, dac);
        } else {
            std::memcpy(g->latest, pixels, ScreenBytes);
            std::memcpy(g->latest_dac, dac, sizeof(DacTable));
            g->later = true;
        }
        return true;
    }
    if (g->pending && !WritePending(*g, clock_ms / 10 - g->tick / 10)) {
        NoteFailure(g->sink, g->gif->Error);
        error = g->sink.error;
        return false;
    }
    Hold(*g, pixels, dac);
    g->tick = clock_ms;
    g->pending = true;
    g->later = false;
    return true;
}

bool GifFinish(GifRecording* recording, std::uint64_t end_ms, std::string& error)
{
    const std::unique_ptr<GifRecording> g(recording);
    if (g->sink.error.empty() && !g->pending) {
        static const DacTable Black{};
        static const Byte Blank[ScreenBytes]{};
        Hold(*g, Blank, Black);
        g->tick = end_ms;
    }
    // The file ends on the run's last screen: the last image gives the under
    // 20 ms between its tick and the last frame to it.
    if (g->later) Hold(*g, g->latest, g->latest_dac);
    const std::uint64_t until = std::max(end_ms, g->tick);
    if (g->sink.error.empty() && !WritePending(*g, std::max<std::uint64_t>(2, until / 10 - g->tick / 10)))
        NoteFailure(g->sink, g->gif->Error);
    EGifCloseFile(g->gif, nullptr);  // the trailer, into the sink unless it failed
    if (!Flush(g->sink)) {
        error = g->sink.error;
        return false;
    }
    return true;
}

void GifAbandon(GifRecording* recording)
{
    const std::unique_ptr<GifRecording> g(recording);
    g->sink.error = "abandoned";  // so that closing writes nothing
    EGifCloseFile(g->gif, nullptr);
}

bool EncodeGifImage(const Byte* pixels, const DacTable& dac, std::vector<Byte>& out, std::string& error)
{
    Sink sink;
    sink.bytes = std::move(out);
    sink.bytes.clear();
    int code = 0;
    GifFileType* gif = EGifOpen(&sink, Put, &code);
    if (!gif) {
        NoteFailure(sink, code);
        error = sink.error;
        return false;
    }
    Byte row[Width];
    if (!Begin(gif, Palette(dac), false) || !PutImage(gif, pixels, pixels, {0, 0, Width, Height}, -1, nullptr, row))
        NoteFailure(sink, gif->Error);
    EGifCloseFile(gif, nullptr);
    out = std::move(sink.bytes);
    if (!sink.error.empty()) {
        out.clear();
        error = sink.error;
        return false;
    }
    return true;
}

}  // namespace pc
