// GIF written byte by byte with its own LZW. A recording is the screen
// descriptor with the global table, the loop extension, then per image a
// graphic control extension (delay, transparent index, "do not dispose") and
// the rectangle whose colours changed since the image before: in the global
// table, or a local table of just the changed colours where that is smaller.
// The global table is the first image's colours, most used first, and the
// new colours of the images after it until the file's first 64 KiB are
// written (the header waits with them): a program's colours as they come,
// in the fewest bits that hold them. An image's LZW code size is the fewest
// bits its indexes need, and it is held until an image with other colours
// ends it (its delay then known), so a still screen is one image. A pixel that keeps its
// colour may be written as the transparent index or as its colour, whichever
// makes the longer string; with few indexes, of the two ways to prefer, the
// smaller image.
#include "graph/pc/record/gif/gif.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "graph/pc/base/colour.hpp"
#include "graph/pc/os/write.hpp"

namespace pc {
namespace {

constexpr int Width = ScreenWidth, Height = ScreenHeight;
constexpr std::size_t ScreenBytes = std::size_t(Width) * std::size_t(Height);
constexpr std::uint64_t MaxDelayCs = 65535;  // the delay field's 16 bits
constexpr std::size_t FlushBytes = 1 << 16;
constexpr std::size_t HeldDelayAt = 4;  // an image's delay: in its graphic control extension, bytes 4 and 5
constexpr int FewBits = 4;  // indexes of at most this many bits: cheap to encode, and tried every way

using Rgb = std::uint32_t;  // 0xRRGGBB, each component through Rgb8

void Colours(const DacTable& dac, Rgb (&lut)[256])
{
    for (int i = 0; i < 256; ++i) lut[i] = Rgb24(dac[i]);
}

// The bytes on their way to the file, written in large pieces.
struct Sink {
    Handle out;               // none open: kept in memory
    std::vector<Byte> bytes;  // not written yet
    std::string error;        // the first failure; nothing more is written after it
};

bool Flush(Sink& sink)
{
    if (!sink.error.empty()) return false;
    if (WriteAll(sink.out, sink.bytes.data(), sink.bytes.size()) < sink.bytes.size()) {
        sink.error = std::string("cannot write: ") + std::strerror(errno);
        return false;
    }
    sink.bytes.clear();
    return true;
}

bool MaybeFlush(Sink& sink) { return !sink.out.IsOpen() || sink.bytes.size() < FlushBytes || Flush(sink); }

void Put16(std::vector<Byte>& out, unsigned v)
{
    out.push_back(Byte(v & 255));
    out.push_back(Byte(v >> 8));
}

// The bits a table needs for `count` entries: 1..8 (the field stores bits - 1).
int TableBits(int count)
{
    int bits = 1;
    while ((1 << bits) < count) ++bits;
    return bits;
}

void PutTable(std::vector<Byte>& out, const Rgb* colours, int count, int bits)
{
    for (int i = 0; i < (1 << bits); ++i) {
        const Rgb c = i < count ? colours[i] : 0;
        out.push_back(Byte(c >> 16));
        out.push_back(Byte(c >> 8));
        out.push_back(Byte(c));
    }
}

// LZW of the GIF flavour: variable codes of up to 12 bits, least significant
// bit first, in sub-blocks of up to 255 bytes. Each pixel is one index or, where
// `alternative` differs, either of two (a pixel left as it is may be written as
// the transparent index or as its own colour): the one that makes the longer
// string is taken. The string table lives in a hash of (prefix, index) keys,
// cleared by generation so that an image costs nothing for the table's size.
// A full table is cleared at once; an image that fills it more than once
// (a full screen of little repetition) is encoded a second time with each
// clear deferred while the full table still compresses as well, and the
// smaller of the two is kept.
class Lzw {
public:
    // Appends the image data (code size byte, sub-blocks, terminator) for
    // `count` pixels, every index below 1 << min_bits.
    void Encode(const Byte* wanted, const Byte* alternative, std::size_t count, int min_bits, std::vector<Byte>& out)
    {
        const std::size_t start = out.size();
        EncodeOnce(wanted, alternative, count, min_bits, false, out);
        if (clears_ < 2) return;
        deferred_.clear();
        EncodeOnce(wanted, alternative, count, min_bits, true, deferred_);
        if (deferred_.size() >= out.size() - start) return;
        out.resize(start);
        out.insert(out.end(), deferred_.begin(), deferred_.end());
    }

private:
    static constexpr unsigned MaxCodes = 4096;  // every 12-bit code; the decoder, a code behind, adds no 4097th
    static constexpr unsigned Slots = 1 << 13;  // twice the codes: short probes
    static constexpr std::size_t CheckPixels = 1000;  // a full table's compression, measured this often

    void EncodeOnce(const Byte* wanted, const Byte* alternative, std::size_t count, int min_bits, bool defer,
                    std::vector<Byte>& out)
    {
        out_ = &out;
        clears_ = 0;
        out.push_back(Byte(min_bits));
        block_at_ = out.size();
        out.push_back(0);
        clear_ = 1u << min_bits;
        min_bits_ = min_bits;
        direct_ = min_bits <= FewBits;
        Reset();
        Emit(clear_);
        since_pixels_ = 0;
        since_bits_ = Written();
        wanted_ = wanted;
        alternative_ = alternative;
        count_ = count;
        int prefix = -1;  // the string before, not yet written
        for (std::size_t at = 0; at < count;) {
            const Byte first = wanted[at];
            if (prefix >= 0) {
                Emit(unsigned(prefix));
                if (next_ < MaxCodes) {
                    Insert(unsigned(prefix), first, next_++);
                    if (next_ == MaxCodes) {
                        check_at_ = at + CheckPixels;
                        last_pixels_ = 0;
                    }
                } else if (!defer || (at >= check_at_ && Declined(at))) {
                    Emit(clear_);
                    Reset();
                    ++clears_;
                    since_pixels_ = at;
                    since_bits_ = Written();
                }
            }
            Match m = Longest(first, at);
            if (m.length > 1 && !direct_) {
                // One step of look-ahead: the string one shorter, when the
                // string after it reaches further. Only for many indexes:
                // with few, and with more steps, the files come out larger.
                const std::size_t reach = m.length + Greedy(at + m.length);
                if (m.length - 1 + Greedy(at + m.length - 1) > reach) m = {parent_[m.code], m.length - 1};
            }
            prefix = int(m.code);
            at += m.length;
        }
        Emit(unsigned(prefix));
        Emit(clear_ + 1);
        if (nbits_ > 0) PutByte(Byte(acc_));
        acc_ = 0;
        nbits_ = 0;
        if (out.size() == block_at_ + 1) out.pop_back();  // no empty sub-block before the terminator
        else out[block_at_] = Byte(out.size() - block_at_ - 1);
        out.push_back(0);
    }

    // With the table full, at a check: whether the pixels per bit since the
    // last clear fell since the check before (in integers: the same on every machine).
    bool Declined(std::size_t at)
    {
        const std::uint64_t pixels = at - since_pixels_, bits = Written() - since_bits_;
        check_at_ = at + CheckPixels;
        const bool declined = last_pixels_ > 0 && pixels * last_bits_ < last_pixels_ * bits;
        last_pixels_ = pixels;
        last_bits_ = bits;
        return declined;
    }
    // The bits written so far (with the sub-blocks' length bytes).
    std::uint64_t Written() const { return std::uint64_t(out_->size()) * 8 + std::uint64_t(nbits_); }
    void Reset()
    {
        next_ = clear_ + 2;
        bits_ = min_bits_ + 1;
        if (direct_) {
            direct_generation_ = (direct_generation_ + 1) & 0xFFFFF;
            if (direct_generation_ == 0) {  // every 2^20 - 1 generations, really empty
                std::fill(std::begin(direct_table_), std::end(direct_table_), 0u);
                direct_generation_ = 1;
            }
            return;
        }
        generation_ = (generation_ + 1) & 0xFFF;
        if (generation_ == 0) {  // every 4095 generations, really empty
            std::fill(std::begin(tags_), std::end(tags_), 0u);
            generation_ = 1;
        }
    }
    static unsigned Hash(std::uint32_t key) { return (key * 2654435761u) >> (32 - 13); }
    std::uint32_t Tag(unsigned prefix, Byte index) const { return generation_ << 20 | prefix << 8 | index; }
    int Find(unsigned prefix, Byte index) const
    {
        if (direct_) {
            const std::uint32_t e = direct_table_[prefix << 4 | index];
            return e >> 12 == direct_generation_ ? int(e & 0xFFF) : -1;
        }
        const std::uint32_t tag = Tag(prefix, index);
        for (unsigned s = Hash(tag);; s = (s + 1) & (Slots - 1)) {
            if (tags_[s] == tag) return codes_[s];
            if (tags_[s] >> 20 != generation_) return -1;
        }
    }
    void Insert(unsigned prefix, Byte index, unsigned code)
    {
        // A string the table has already (a shorter string was taken to
        // reach further) keeps its first code, which has the longer ones after it.
        if (Find(prefix, index) >= 0) return;
        parent_[code] = std::uint16_t(prefix);
        if (direct_) {
            direct_table_[prefix << 4 | index] = direct_generation_ << 12 | code;
            return;
        }
        const std::uint32_t tag = Tag(prefix, index);
        unsigned s = Hash(tag);
        while (tags_[s] >> 20 == generation_) s = (s + 1) & (Slots - 1);
        tags_[s] = tag;
        codes_[s] = std::uint16_t(code);
    }
    // The length of the longest string from `at`, its pixels as wanted.
    std::size_t Greedy(std::size_t at) const
    {
        if (at >= count_) return 0;
        unsigned code = wanted_[at];
        std::size_t n = 1;
        for (int next; at + n < count_ && (next = Find(code, wanted_[at + n])) >= 0; ++n) code = unsigned(next);
        return n;
    }
    void PutByte(Byte b)
    {
        std::vector<Byte>& out = *out_;
        if (out.size() - block_at_ - 1 == 255) {
            out[block_at_] = 255;
            block_at_ = out.size();
            out.push_back(0);
        }
        out.push_back(b);
    }
    // The code in the current width; the width grows once the table's next
    // code no longer fits it (the decoder, a code behind, grows at the same code).
    void Emit(unsigned code)
    {
        acc_ |= std::uint32_t(code) << nbits_;
        nbits_ += bits_;
        while (nbits_ >= 8) {
            PutByte(Byte(acc_));
            acc_ >>= 8;
            nbits_ -= 8;
        }
        if (next_ >= (1u << bits_) && bits_ < 12) ++bits_;
    }

    struct Match {
        unsigned code;
        std::size_t length;
    };
    // The longest string in the table that the pixels from `at` can be
    // written as, starting with `first`: a search of the choices, cut short
    // after a few hundred look-ups.
    Match Longest(Byte first, std::size_t at)
    {
        Match best{first, 1};
        budget_ = 32;  // choices to try beyond the first at each pixel
        Search(first, at + 1, best, at);
        return best;
    }
    void Search(unsigned code, std::size_t at, Match& best, std::size_t from)
    {
        if (at >= count_) return;
        const Byte w = wanted_[at], a = alternative_[at];
        for (int k = 0; k < (a != w ? 2 : 1); ++k) {
            if (k && --budget_ < 0) return;
            const int next = Find(code, k ? a : w);
            if (next < 0) continue;
            if (at + 1 - from > best.length) best = {unsigned(next), at + 1 - from};
            Search(unsigned(next), at + 1, best, from);
        }
    }

    const Byte* wanted_ = nullptr;
    const Byte* alternative_ = nullptr;
    std::size_t count_ = 0;
    int budget_ = 0;
    std::vector<Byte>* out_ = nullptr;
    std::vector<Byte> deferred_;  // the second encoding
    int clears_ = 0;              // the clears of a full table in this encoding
    // Since the last clear: its pixel and bit; at the last check, the pixels and bits since it.
    std::uint64_t since_pixels_ = 0, since_bits_ = 0, last_pixels_ = 0, last_bits_ = 0;
    std::size_t check_at_ = 0;  // the pixel of the next check
    std::size_t block_at_ = 0;  // the length byte of the sub-block being filled
    std::uint32_t acc_ = 0;
    int nbits_ = 0;
    unsigned clear_ = 0, next_ = 0;
    int min_bits_ = 2, bits_ = 3;
    std::uint32_t generation_ = 0;  // 12 bits
    std::uint32_t tags_[Slots] = {};
    std::uint16_t codes_[Slots] = {};
    std::uint16_t parent_[4096] = {};
    // For at most 16 indexes, a table of every (prefix, index) in place of the hash.
    bool direct_ = false;
    std::uint32_t direct_generation_ = 0;  // 20 bits
    std::uint32_t direct_table_[4096 << 4] = {};
};

// The global table: colours and where each is. Built once, from the first image.
struct Table {
    Rgb colours[256] = {};
    int count = 0, bits = 1;
    // Open addressing on the colour; -1 in `at` is a free slot.
    Rgb keys[512] = {};
    int at[512];
    Table() { std::fill(std::begin(at), std::end(at), -1); }
    static unsigned Slot(Rgb c) { return (c * 2654435761u) >> 23; }
    int Find(Rgb c) const
    {
        for (unsigned s = Slot(c);; s = (s + 1) & 511) {
            if (at[s] < 0) return -1;
            if (keys[s] == c) return at[s];
        }
    }
    void Add(Rgb c)
    {
        unsigned s = Slot(c);
        while (at[s] >= 0) s = (s + 1) & 511;
        keys[s] = c;
        at[s] = count;
        colours[count++] = c;
    }
};

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
};

}  // namespace

struct GifRecording {
    Sink sink;
    bool begun = false;         // the first image is encoded
    // Until the first bytes go to the file (FlushBytes), the header waits and
    // the global table takes the new colours of the images.
    bool table_open = true;
    int global_top = 0;  // the largest index of the global table an image uses
    bool pending = false;       // an image waits for its delay, known at the next tick
    std::uint64_t tick = 0;     // the pending image's start, ms of the program's clock
    Byte next[ScreenBytes];     // the pending image
    DacTable next_dac;
    // The newest frame since the pending image's tick, if any: the run's
    // last screen, should it end before the next tick.
    bool later = false;
    Byte latest[ScreenBytes];
    DacTable latest_dac;
    // The last image encoded, its delay not yet known (empty before the
    // first): it lasts until an image with other colours, at a later tick.
    std::vector<Byte> held;
    std::uint64_t held_ms = 0;  // its start, ms of the program's clock
    // What a player shows after the images so far, as indexes of its DAC:
    // the screen of the held image, in its colours.
    Byte shown[ScreenBytes];
    DacTable shown_dac;
    Table global;
    Lzw lzw;
    bool shown_valid = false;  // an image is held
    Byte wanted[ScreenBytes], alternative[ScreenBytes];
    bool kept[ScreenBytes];   // the rectangle's pixels, row after row: true where the colour stays
    std::vector<Byte> trial;  // another way to encode the image
};

namespace {

void Begin(std::vector<Byte>& out, const Table& global, bool animated)
{
    static const Byte Header[] = {'G', 'I', 'F', '8', '9', 'a'};
    out.insert(out.end(), Header, Header + 6);
    Put16(out, Width);
    Put16(out, Height);
    out.push_back(Byte(0x80 | 7 << 4 | (global.bits - 1)));  // a global table, 8 bits of colour resolution
    out.push_back(0);                                          // background
    out.push_back(0);                                          // square pixels
    PutTable(out, global.colours, global.count, global.bits);
    if (!animated) return;
    static const Byte Loop[] = {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0',
                                3,    1,    0,  0,  0};  // sub-block 1: the loop count, 0 = forever
    out.insert(out.end(), Loop, Loop + sizeof Loop);
}

void PutControl(std::vector<Byte>& out, std::uint64_t delay_cs, int transparent)
{
    out.push_back(0x21);
    out.push_back(0xF9);
    out.push_back(4);
    out.push_back(Byte(1 << 2 | (transparent >= 0)));  // do not dispose
    Put16(out, unsigned(delay_cs));
    out.push_back(Byte(transparent >= 0 ? transparent : 0));
    out.push_back(0);
}

void PutDescriptor(std::vector<Byte>& out, Rect r, const Rgb* local, int local_count, int local_bits)
{
    out.push_back(0x2C);
    Put16(out, unsigned(r.left));
    Put16(out, unsigned(r.top));
    Put16(out, unsigned(r.width));
    Put16(out, unsigned(r.height));
    out.push_back(local ? Byte(0x80 | (local_bits - 1)) : 0);
    if (local) PutTable(out, local, local_count, local_bits);
}

// An image of one pixel not drawn: a delay alone.
void PutNothing(std::vector<Byte>& out, Lzw& lzw, std::uint64_t delay_cs)
{
    static const Byte Zero = 0;
    PutControl(out, delay_cs, 0);
    PutDescriptor(out, {0, 0, 1, 1}, nullptr, 0, 0);
    lzw.Encode(&Zero, &Zero, 1, 2, out);
}

// The smallest rectangle holding every pixel whose colour differs between
// (now, now_lut) and (before, before_lut); width 0 when none does. With the
// same DAC, rows of equal indexes are skipped whole.
Rect Changed(const Byte* now, const Rgb* now_lut, const Byte* before, const Rgb* before_lut, bool same_dac)
{
    auto differs = [&](std::size_t i) { return now_lut[now[i]] != before_lut[before[i]]; };
    auto row_same = [&](int y) {
        const std::size_t at = std::size_t(y) * Width;
        if (same_dac && std::memcmp(now + at, before + at, Width) == 0) return true;
        for (int x = 0; x < Width; ++x)
            if (differs(at + std::size_t(x))) return false;
        return true;
    };
    int top = 0;
    while (top < Height && row_same(top)) ++top;
    if (top == Height) return {};
    int bottom = Height - 1;
    while (row_same(bottom)) --bottom;
    int left = Width, right = -1;
    for (int y = top; y <= bottom; ++y) {
        const std::size_t at = std::size_t(y) * Width;
        int l = 0;
        while (l < left && !differs(at + std::size_t(l))) ++l;
        left = std::min(left, l);
        int r = Width - 1;
        while (r > right && !differs(at + std::size_t(r))) --r;
        right = std::max(right, r);
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

// Starts the global table with the first image's colours by how many pixels
// show them, most first (small indexes, short codes).
void BuildGlobal(Table& global, const Byte* pixels, const Rgb* lut)
{
    long uses[256] = {};
    for (std::size_t i = 0; i < ScreenBytes; ++i) ++uses[pixels[i]];
    int order[256];
    for (int i = 0; i < 256; ++i) order[i] = i;
    std::stable_sort(order, order + 256, [&](int a, int b) { return uses[a] > uses[b]; });
    for (int i : order)
        if (uses[i] > 0 && global.Find(lut[i]) < 0) global.Add(lut[i]);
    global.bits = TableBits(std::min(256, global.count + 1));
}

// The global table is complete: the header goes before the images held,
// the table in the fewest bits that hold its colours and the indexes the
// images so far use (a free one for the pixels not drawn, if any took it),
// its other entries more of the current DAC's colours.
void CloseTable(GifRecording& g)
{
    g.global.bits = TableBits(std::max(g.global.count, g.global_top + 1));
    Rgb lut[256];
    Colours(g.shown_dac, lut);
    for (int i = 0; i < 256 && g.global.count < 1 << g.global.bits; ++i)
        if (g.global.Find(lut[i]) < 0) g.global.Add(lut[i]);
    std::vector<Byte> header;
    Begin(header, g.global, true);
    g.sink.bytes.insert(g.sink.bytes.begin(), header.begin(), header.end());
    g.table_open = false;
}

// Passes the bytes on to the file in large pieces; while the file's first
// bytes are still held, the table stays open.
bool Pass(GifRecording& g)
{
    if (g.sink.bytes.size() < FlushBytes) return true;
    if (g.table_open) CloseTable(g);
    return MaybeFlush(g.sink);
}

// An image to write: the rectangle of the pending frame, its DAC's colours,
// which DAC indexes its changed and its kept pixels use.
struct Image {
    Rect rect;
    const Rgb* lut;
    const bool* changed_uses;
    const bool* kept_uses;
};

// The code bits a local table of the changed colours needs.
int LocalBits(const Image& image)
{
    Rgb seen[256];
    int count = 0;
    for (int i = 0; i < 256; ++i)
        if (image.changed_uses[i] && std::find(seen, seen + count, image.lut[i]) == seen + count)
            seen[count++] = image.lut[i];
    return std::max(2, TableBits(std::min(256, count + 1)));
}

// Appends the image with the global table, or a local one; the LZW code
// bits, or -1 (nothing appended) when the global table lacks a changed colour.
int PutImage(GifRecording& g, const Image& image, bool global, bool colours_first, std::vector<Byte>& out)
{
    const Rect rect = image.rect;
    const Rgb* lut = image.lut;
    // Each DAC index's index in the image's table, -1 where it has none.
    int index[256];
    Rgb local[256];
    int local_count = 0;
    int table_size = 1 << g.global.bits;
    if (global) {
        // While it is open, the global table takes the colours it lacks.
        for (int i = 0; i < 256; ++i) {
            index[i] = g.global.Find(lut[i]);
            if (!image.changed_uses[i] || index[i] >= 0) continue;
            if (!g.table_open || g.global.count == 256) return -1;
            index[i] = g.global.count;
            g.global.Add(lut[i]);
            g.global.bits = TableBits(std::min(256, g.global.count + 1));
        }
        table_size = 1 << g.global.bits;
    } else {
        // The changed pixels' colours, then the kept pixels' ones in what the
        // table has left, but one entry for the transparent index.
        std::fill(std::begin(index), std::end(index), -1);
        int room = 256;
        for (const bool* uses : {image.changed_uses, image.kept_uses}) {
            if (uses == image.kept_uses) room = (1 << TableBits(std::min(256, local_count + 1))) - 1;
            for (int i = 0; i < 256; ++i) {
                if (!uses[i] || index[i] >= 0) continue;
                int same = -1;
                for (int j = 0; j < local_count && same < 0; ++j)
                    if (local[j] == lut[i]) same = j;
                if (same < 0 && local_count < room) {
                    same = local_count;
                    local[local_count++] = lut[i];
                }
                index[i] = same;
            }
        }
        table_size = 1 << TableBits(std::min(256, local_count + 1));
    }
    const bool first = !g.shown_valid;
    // The transparent index: the smallest that no changed pixel uses.
    bool taken[256] = {};
    int top_index = 0;
    for (int i = 0; i < 256; ++i)
        if (image.changed_uses[i]) {
            taken[index[i]] = true;
            top_index = std::max(top_index, index[i]);
        }
    int transparent = -1;
    if (!first)
        for (int i = 0; i < table_size && transparent < 0; ++i)
            if (!taken[i]) transparent = i;
    if (transparent < 0)
        // Every pixel as its colour: they are all in the table then.
        for (int i = 0; i < 256; ++i)
            if (image.kept_uses[i]) top_index = std::max(top_index, index[i]);
    top_index = std::max(top_index, transparent);
    if (global) g.global_top = std::max(g.global_top, top_index);
    const int min_bits = std::max(2, TableBits(top_index + 1));
    const int limit = 1 << min_bits;
    std::size_t n = 0;
    for (int y = rect.top; y < rect.top + rect.height; ++y) {
        const Byte* row = g.next + std::size_t(y) * Width + std::size_t(rect.left);
        for (int x = 0; x < rect.width; ++x, ++n) {
            const int own = index[row[x]];
            if (g.kept[n] && transparent >= 0) {
                g.wanted[n] = Byte(transparent);
                g.alternative[n] = own >= 0 && own < limit ? Byte(own) : Byte(transparent);
                if (colours_first) std::swap(g.wanted[n], g.alternative[n]);
            } else {
                g.wanted[n] = g.alternative[n] = Byte(own);
            }
        }
    }
    PutControl(out, 0, transparent);  // the delay, once known: Release
    PutDescriptor(out, rect, global ? nullptr : local, local_count, TableBits(table_size));
    g.lzw.Encode(g.wanted, g.alternative, n, min_bits, out);
    return min_bits;
}

// Writes the held image, shown for `delay_cs`, to the sink. A pause longer
// than the delay field holds goes on in images that draw nothing; each part
// stays at least 2 cs.
bool Release(GifRecording& g, std::uint64_t delay_cs)
{
    auto part = [](std::uint64_t cs) { return cs > MaxDelayCs ? std::min(MaxDelayCs, cs - 2) : cs; };
    std::uint64_t delay = part(delay_cs);
    g.held[HeldDelayAt] = Byte(delay & 255);
    g.held[HeldDelayAt + 1] = Byte(delay >> 8);
    g.sink.bytes.insert(g.sink.bytes.end(), g.held.begin(), g.held.end());
    g.held.clear();
    for (std::uint64_t left = delay_cs - delay; left > 0; left -= delay) {
        delay = part(left);
        PutNothing(g.sink.bytes, g.lzw, delay);
    }
    return Pass(g);
}

// The frame held since the tick is the screen from then on. Unless its
// colours are those of the held image (which then goes on), the held image
// is written, lasting until this tick, and this one is encoded and held.
bool Settle(GifRecording& g)
{
    Rgb lut[256], shown_lut[256];
    Colours(g.next_dac, lut);
    Colours(g.shown_dac, shown_lut);
    Rect rect{0, 0, Width, Height};
    const bool first = !g.begun;
    if (first) {
        BuildGlobal(g.global, g.next, lut);
        g.begun = true;
    } else {
        rect = Changed(g.next, lut, g.shown, shown_lut, std::memcmp(g.next_dac, g.shown_dac, sizeof(DacTable)) == 0);
        if (rect.width == 0) return true;
    }
    if (!g.held.empty() && !Release(g, GifDelayCs(g.held_ms, g.tick))) return false;
    // Which pixels keep their colour, and which DAC indexes the others use.
    bool changed_uses[256] = {}, kept_uses[256] = {};
    // Runs of equal indexes with the kept pixels as one index, and as
    // their colours: the second way is tried only when it has no more.
    std::size_t n = 0;
    long runs_transparent = 0, runs_colours = 0;
    int last_transparent = -1, last_colour = -1;
    for (int y = rect.top; y < rect.top + rect.height; ++y) {
        const std::size_t at = std::size_t(y) * Width + std::size_t(rect.left);
        for (int x = 0; x < rect.width; ++x, ++n) {
            const Byte p = g.next[at + x];
            const bool kept = !first && lut[p] == shown_lut[g.shown[at + x]];
            g.kept[n] = kept;
            (kept ? kept_uses : changed_uses)[p] = true;
            const int t = kept ? 256 : p;
            runs_transparent += t != last_transparent;
            runs_colours += p != last_colour;
            last_transparent = t;
            last_colour = p;
        }
    }
    const Image image{rect, lut, changed_uses, kept_uses};
    // The global table when it holds the changed colours; a local table
    // of just those colours when its codes are shorter. The kept pixels
    // as the transparent index where that goes on a string, else as their
    // colours; with few indexes also the other way round. The smallest of these.
    g.held.clear();
    int global_bits = -1;
    for (bool global : {true, false}) {
        if (!global && global_bits >= 0 && LocalBits(image) >= global_bits) break;
        for (bool colours_first : {false, true}) {
            if (colours_first && runs_colours > runs_transparent) break;
            g.trial.clear();
            const int bits = PutImage(g, image, global, colours_first, g.trial);
            if (bits < 0) break;
            if (global) global_bits = bits;
            if (g.held.empty() || g.trial.size() < g.held.size()) std::swap(g.held, g.trial);
            if (first || bits > FewBits) break;
        }
    }
    g.held_ms = g.tick;
    std::memcpy(g.shown, g.next, ScreenBytes);
    std::memcpy(g.shown_dac, g.next_dac, sizeof(DacTable));
    g.shown_valid = true;
    return true;
}

void Hold(GifRecording& g, const Byte* pixels, const DacTable& dac)
{
    std::memcpy(g.next, pixels, ScreenBytes);
    std::memcpy(g.next_dac, dac, sizeof(DacTable));
}

}  // namespace

GifRecording* GifStart(Handle out, std::string&)
{
    auto g = std::make_unique<GifRecording>();
    g->sink.out = out;
    g->sink.bytes.reserve(2 * FlushBytes);
    return g.release();
}

bool GifFrame(GifRecording* g, const Byte* pixels, const DacTable& dac, std::uint64_t clock_ms, std::string& error)
{
    if (!g->sink.error.empty()) {
        error = g->sink.error;
        return false;
    }
    if (g->pending && !GifStartsTick(g->tick, clock_ms)) {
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
    if (g->pending && !Settle(*g)) {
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
    if (g->sink.error.empty() && Settle(*g) &&
        Release(*g, std::max<std::uint64_t>(2, GifDelayCs(g->held_ms, until)))) {
        if (g->table_open) CloseTable(*g);
        g->sink.bytes.push_back(0x3B);  // the trailer
    }
    if (!Flush(g->sink)) {
        error = g->sink.error;
        return false;
    }
    return true;
}

void GifAbandon(GifRecording* recording) { delete recording; }

bool EncodeGifImage(const Byte* pixels, const DacTable& dac, std::vector<Byte>& out, std::string&)
{
    // The DAC as it is for the table and the indexes as they are.
    Table table;
    for (int i = 0; i < 256; ++i) table.colours[i] = Rgb24(dac[i]);
    table.count = 256;
    table.bits = 8;
    out.clear();
    Begin(out, table, false);
    PutDescriptor(out, {0, 0, Width, Height}, nullptr, 0, 0);
    int top = 0;
    for (std::size_t i = 0; i < ScreenBytes; ++i) top = std::max(top, int(pixels[i]));
    const auto lzw = std::make_unique<Lzw>();
    lzw->Encode(pixels, pixels, ScreenBytes, std::max(2, TableBits(top + 1)), out);
    out.push_back(0x3B);
    return true;
}

}  // namespace pc
