// The PC's keys that type no character of their own, in one table for every
// host: the control keys (their character code, scan 0) and the cursor,
// editing and function keys (character 0, then the BIOS scan code). Each is
// named as a browser's KeyboardEvent.key names it, so the web page takes
// this table as it is; the other hosts look their keys up by that name.
// A plain table (present/), which the core's terminal keys use too.
#pragma once

#include <stdexcept>
#include <string_view>

#include "math/types.hpp"

namespace pc {

struct PcKey {
    std::string_view name;
    Byte ch;
    Byte scan;
};

inline constexpr PcKey PcKeys[] = {
    {"Enter", 13, 0},     {"Escape", 27, 0},  {"Backspace", 8, 0}, {"Tab", 9, 0},      {"ArrowUp", 0, 72},
    {"ArrowDown", 0, 80}, {"ArrowLeft", 0, 75}, {"ArrowRight", 0, 77}, {"Home", 0, 71}, {"End", 0, 79},
    {"PageUp", 0, 73},    {"PageDown", 0, 81}, {"Insert", 0, 82},  {"Delete", 0, 83},  {"F1", 0, 59},
    {"F2", 0, 60},        {"F3", 0, 61},       {"F4", 0, 62},      {"F5", 0, 63},      {"F6", 0, 64},
    {"F7", 0, 65},        {"F8", 0, 66},       {"F9", 0, 67},      {"F10", 0, 68},     {"F11", 0, 133},
    {"F12", 0, 134},
};

// The scan code of an extended key of the table; a name it lacks does not compile.
consteval Byte ScanCode(std::string_view name)
{
    for (const PcKey& k : PcKeys)
        if (k.name == name && k.scan != 0) return k.scan;
    throw std::logic_error("not an extended PC key");
}

}  // namespace pc
