/*
 * Decodes a GIF held in memory with giflib and replays it, keeping the whole screen as it stands
 * after each image. giflib pulls its bytes through a callback that advances a shared position, and
 * the file is read in full before the images are laid over one another in order. A failure returns
 * false with the reason in error, and movie may then hold the images replayed so far.
 */
#include "testing/gif_read.hpp"

#include <algorithm>
#include <cstring>

#include <gif_lib.h>

namespace {

// Borrows the caller's bytes and holds the read position. giflib keeps its address, so it must
// live as long as the open GIF.
struct Source {
    const std::vector<unsigned char>* data;
    std::size_t at = 0;
};

int Take(GifFileType* gif, GifByteType* to, int size)
{
    auto& source = *static_cast<Source*>(gif->UserData);
    // Near the end this gives fewer bytes than asked for, which tells giflib that the data ran
    // out. The position never passes the size, so the subtraction cannot wrap.
    const std::size_t n = std::min(std::size_t(size), source.data->size() - source.at);
    std::memcpy(to, source.data->data() + source.at, n);
    source.at += n;
    return int(n);
}

std::string Reason(int code)
{
    // GifErrorString returns null for a code it does not know, and a string cannot be built from
    // null.
    const char* what = GifErrorString(code);
    return what ? what : "error " + std::to_string(code);
}

std::vector<Colour> Table(const ColorMapObject* map)
{
    // Without a map the table stays empty, so every index that is not transparent fails the range
    // check in Play.
    std::vector<Colour> table;
    if (map)
        for (int i = 0; i < map->ColorCount; ++i)
            table.push_back({map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue});
    return table;
}

bool LoopsForever(const ExtensionBlock* blocks, int count)
{
    // The name and its data are separate blocks, so the loop stops one short to keep blocks[i + 1]
    // valid. The data is the byte 1 and a 16-bit repeat count, low byte first, where 0 means
    // forever.
    for (int i = 0; i + 1 < count; ++i)
        if (blocks[i].Function == APPLICATION_EXT_FUNC_CODE && blocks[i].ByteCount == 11 &&
            std::memcmp(blocks[i].Bytes, "NETSCAPE2.0", 11) == 0)
            return blocks[i + 1].ByteCount == 3 && blocks[i + 1].Bytes[0] == 1 && blocks[i + 1].Bytes[1] == 0 &&
                   blocks[i + 1].Bytes[2] == 0;
    return false;
}

bool Play(GifFileType* gif, GifMovie& movie, std::string& error)
{
    movie.width = gif->SWidth;
    movie.height = gif->SHeight;
    movie.global_table = Table(gif->SColorMap);
    movie.loops_forever = gif->ImageCount > 0 &&
                          LoopsForever(gif->SavedImages[0].ExtensionBlocks, gif->SavedImages[0].ExtensionBlockCount);
    // One canvas serves all images, starting at index 0 and black whatever the global table holds.
    std::vector<unsigned char> indexes(std::size_t(movie.width) * std::size_t(movie.height), 0);
    std::vector<Colour> colours(indexes.size(), Colour{0, 0, 0});
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& saved = gif->SavedImages[i];
        const GifImageDesc& d = saved.ImageDesc;
        // These defaults stand for an image that has no graphics control block.
        GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        DGifSavedExtensionToGCB(gif, i, &control);
        GifStill still;
        still.left = d.Left;
        still.top = d.Top;
        still.width = d.Width;
        still.height = d.Height;
        still.delay_cs = control.DelayTime;
        still.transparent = control.TransparentColor;
        still.local_table = d.ColorMap != nullptr;
        const std::string where = "image " + std::to_string(i) + ": ";
        // Other disposals alter the screen before the next image, which this replay does not do,
        // so they are refused.
        if (control.DisposalMode != DISPOSE_DO_NOT && control.DisposalMode != DISPOSAL_UNSPECIFIED) {
            error = where + "disposal " + std::to_string(control.DisposalMode);
            return false;
        }
        // These bounds keep the canvas position below in range: on a screen 320 wide, Left 300
        // with Width 20 passes and Width 21 fails.
        if (d.Left < 0 || d.Top < 0 || d.Width < 1 || d.Height < 1 || d.Left + d.Width > movie.width ||
            d.Top + d.Height > movie.height || d.Interlace) {
            error = where + "outside the screen, empty or interlaced";
            return false;
        }
        const std::vector<Colour> table = d.ColorMap ? Table(d.ColorMap) : movie.global_table;
        still.table_size = int(table.size());
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                const int index = saved.RasterBits[std::size_t(y) * std::size_t(d.Width) + std::size_t(x)];
                // Tested before the range check, so a transparent index may lie outside the table.
                // Without transparency the value is -1, which no pixel equals.
                if (index == still.transparent) continue;
                if (std::size_t(index) >= table.size()) {
                    error = where + "index " + std::to_string(index) + " outside its table";
                    return false;
                }
                // On a screen 320 wide, Left 10, Top 2, x = 3 and y = 1 give 3 * 320 + 13 = 973.
                const std::size_t at = std::size_t(d.Top + y) * std::size_t(movie.width) + std::size_t(d.Left + x);
                indexes[at] = static_cast<unsigned char>(index);
                colours[at] = table[std::size_t(index)];
            }
        // The whole canvas is copied, so pixels this image left alone carry over from the ones
        // before.
        still.indexes = indexes;
        still.colours = colours;
        movie.images.push_back(std::move(still));
    }
    return true;
}

}  // namespace

bool ReadGif(const std::vector<unsigned char>& data, GifMovie& movie, std::string& error)
{
    movie = {};
    Source source{&data};
    int code = 0;
    // A failed open returns no object to hold the error, so it comes back through code.
    GifFileType* gif = DGifOpen(&source, Take, &code);
    if (!gif) {
        error = "DGifOpen: " + Reason(code);
        return false;
    }
    bool ok = DGifSlurp(gif) == GIF_OK;
    if (!ok) error = "DGifSlurp: " + Reason(gif->Error);
    // Reading stops at the trailer, so a position short of the size means that more bytes follow.
    if (ok && source.at != data.size()) {
        ok = false;
        error = "bytes after the trailer";
    }
    // Play must run before the close, which frees the images it reads.
    if (ok) ok = Play(gif, movie, error);
    DGifCloseFile(gif, nullptr);
    return ok;
}
