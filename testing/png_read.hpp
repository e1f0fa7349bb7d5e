// Reads the 8-bit indexed PNG files the host writes.
#pragma once

#include <array>
#include <string>
#include <vector>

struct IndexedImage {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;                 // colour indexes, row after row
    std::vector<std::array<unsigned char, 3>> palette;
};

// False when the file is missing or not an 8-bit palette PNG.
bool ReadIndexedPng(const std::string& path, IndexedImage& image);
