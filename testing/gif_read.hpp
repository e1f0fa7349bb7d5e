// Reads the GIF files the host writes and plays them as a browser does:
// every image drawn over the screen the images before it left.
#pragma once

#include <array>
#include <string>
#include <vector>

using Colour = std::array<unsigned char, 3>;

struct GifStill {
    int left = 0, top = 0, width = 0, height = 0;  // the rectangle the image draws
    int delay_cs = 0;
    int transparent = -1;             // the index not drawn; -1: none
    bool local_table = false;
    int table_size = 0;                  // the entries of the table the image uses
    std::vector<unsigned char> indexes;  // the whole screen after this image, row after row
    std::vector<Colour> colours;         // the same, as the colours shown
};

struct GifMovie {
    int width = 0, height = 0;
    std::vector<Colour> global_table;
    bool loops_forever = false;  // NETSCAPE2.0 with loop count 0
    std::vector<GifStill> images;
};

// False with a reason when giflib cannot read the data whole, or an image
// lies outside the screen, uses an index outside its table, or disposes of
// itself in some other way than staying on the screen.
bool ReadGif(const std::vector<unsigned char>& data, GifMovie& movie, std::string& error);
