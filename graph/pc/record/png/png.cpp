// PNG written directly over zlib: one deflate stream for the whole run, reset
// between pictures. Creating and freeing the compressor for every recorded
// frame made the heap shrink and grow again each time, a page fault per page.
#include "graph/pc/record/png/png.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <zlib.h>

#include "graph/pc/os/files.hpp"

namespace pc {
namespace {

// The screens are mostly runs of one index: run-length matching finds nearly
// everything the full search does, as fast, and the files come out smaller.
constexpr int Level = Z_BEST_SPEED;
constexpr int Strategy = Z_RLE;
// Raw deflate, in a zlib wrapper of our own: the checksum over the mostly
// black rows costs as much as compressing them, unless black rows are summed
// without reading them. Header: deflate, 32 KiB window, fastest (a multiple of 31).
constexpr int WindowBits = -15;
constexpr Byte ZlibHeader[2] = {0x78, 0x01};

struct Encoder {
    z_stream stream{};
    bool ready = false;
    std::vector<Byte> rows;   // the filtered image: each row after its filter byte (0, none)
    std::vector<Byte> black;  // a row of zeros
    std::vector<Byte> file;   // room for the largest PNG of this size; the PNG at its start
};

// Never freed: a picture may still be written at exit, after static
// destructors would have run; the memory stays reachable.
Encoder& TheEncoder()
{
    static Encoder* encoder = new Encoder;
    return *encoder;
}

void Put32(Byte* at, std::uint32_t value)
{
    at[0] = Byte(value >> 24);
    at[1] = Byte(value >> 16);
    at[2] = Byte(value >> 8);
    at[3] = Byte(value);
}

// A chunk whose `length` data bytes already sit at `chunk + 8`: fills in the
// length, the type and the CRC of type and data; returns the end.
Byte* Chunk(Byte* chunk, const char (&type)[5], std::size_t length)
{
    Put32(chunk, std::uint32_t(length));
    std::memcpy(chunk + 4, type, 4);
    const uLong crc = crc32(crc32(0, nullptr, 0), chunk + 4, uInt(length + 4));
    Put32(chunk + 8 + length, std::uint32_t(crc));
    return chunk + 12 + length;
}

// The PNG's size, at the start of the encoder's `file`; 0 when zlib fails.
std::size_t Encode(Encoder& e, const Byte* pixels, int width, int height, const Byte (&dac)[256][3])
{
    if (!e.ready) {
        if (deflateInit2(&e.stream, Level, Z_DEFLATED, WindowBits, 8, Strategy) != Z_OK) return 0;
        e.ready = true;
    } else if (deflateReset(&e.stream) != Z_OK) {
        return 0;
    }
    const std::size_t w = std::size_t(width), h = std::size_t(height);
    e.rows.resize((w + 1) * h);
    e.black.resize(w);
    uLong adler = adler32(0, nullptr, 0);
    for (std::size_t y = 0; y < h; ++y) {
        Byte* row = &e.rows[y * (w + 1)];
        row[0] = 0;
        std::memcpy(row + 1, pixels + y * w, w);
        // The Adler-32 of n zeros is A = 1, B = n (mod 65521).
        if (std::memcmp(row + 1, e.black.data(), w) == 0)
            adler = adler32_combine(adler, ((uLong(w + 1) % 65521) << 16) | 1, z_off_t(w + 1));
        else
            adler = adler32_z(adler, row, w + 1);
    }

    static constexpr Byte Signature[8] = {137, 'P', 'N', 'G', '\r', '\n', 26, '\n'};
    constexpr std::size_t Header = 8 + (12 + 13) + (12 + 768);
    const std::size_t bound = deflateBound(&e.stream, uLong(e.rows.size()));
    e.file.resize(std::max(e.file.size(), Header + 12 + 2 + bound + 4 + 12));
    Byte* at = e.file.data();
    std::memcpy(at, Signature, 8);
    at += 8;

    Byte* ihdr = at + 8;
    Put32(ihdr, std::uint32_t(width));
    Put32(ihdr + 4, std::uint32_t(height));
    ihdr[8] = 8;   // bits per index
    ihdr[9] = 3;   // colour type: palette
    ihdr[10] = 0;  // deflate
    ihdr[11] = 0;  // adaptive filtering, each row's filter byte
    ihdr[12] = 0;  // not interlaced
    at = Chunk(at, "IHDR", 13);

    Byte* plte = at + 8;
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) plte[3 * i + c] = Rgb8(dac[i][c]);
    at = Chunk(at, "PLTE", 768);

    Byte* idat = at + 8;
    std::memcpy(idat, ZlibHeader, 2);
    e.stream.next_in = e.rows.data();
    e.stream.avail_in = uInt(e.rows.size());
    e.stream.next_out = idat + 2;
    e.stream.avail_out = uInt(bound);
    if (deflate(&e.stream, Z_FINISH) != Z_STREAM_END) return 0;
    const std::size_t deflated = std::size_t(e.stream.total_out);
    Put32(idat + 2 + deflated, std::uint32_t(adler));
    at = Chunk(at, "IDAT", 2 + deflated + 4);
    at = Chunk(at, "IEND", 0);
    return std::size_t(at - e.file.data());
}

}  // namespace

bool EncodePng(const Byte* pixels, int width, int height, const Byte (&dac)[256][3], std::vector<Byte>& out)
{
    Encoder& e = TheEncoder();
    const std::size_t size = Encode(e, pixels, width, height, dac);
    out.assign(e.file.data(), e.file.data() + size);
    return size != 0;
}

bool WritePng(const std::string& path, const Byte* pixels, int width, int height, const Byte (&dac)[256][3],
              std::string& error)
{
    Encoder& e = TheEncoder();
    const std::size_t size = Encode(e, pixels, width, height, dac);
    if (size == 0) {
        error = "cannot encode \"" + path + "\"";
        return false;
    }
    return WriteFileReplacing(path, e.file.data(), size, error);
}

}  // namespace pc
