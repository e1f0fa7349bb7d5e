// Helpers that read the display memory back as the tests want to see it.
#pragma once

#include <set>
#include <utility>

#include "graph/pc/core/machine.hpp"
#include "graph/pc/pc.hpp"

using Point = std::pair<int, int>;

// The pixels that are not colour 0.
inline std::set<Point> Lit()
{
    std::set<Point> lit;
    for (int y = 0; y < pc::ScreenHeight; ++y)
        for (int x = 0; x < pc::ScreenWidth; ++x)
            if (DisplayMemory[y * pc::ScreenWidth + x] != 0) lit.insert({x, y});
    return lit;
}

inline Byte PixelAt(int x, int y) { return DisplayMemory[y * pc::ScreenWidth + x]; }

// The settings of a headless host with the given scripted keys.
inline pc::Settings HeadlessSettings(std::vector<pc::ScriptedKey> keys = {})
{
    pc::Settings s;
    s.host = "headless";
    s.keys_scripted = true;
    s.keys = std::move(keys);
    return s;
}

// A started headless host with the given scripted keys, graphics off.
inline void FreshMachine(std::vector<pc::ScriptedKey> keys = {}) { pc::ResetForTest(HeadlessSettings(std::move(keys))); }
