// The terminal the program runs in: keys from standard input in raw mode
// (headless host) and PC text attributes as ANSI sequences on standard output.
#pragma once

#include <cstddef>

#include "graph/pc/core/host.hpp"
#include "math/types.hpp"

namespace pc {

// The keys' part a host uses (TerminalOpenKeys, ...) is in host.hpp.
// Tests only: the keyboard and the console as at program start.
void ResetTerminalForTest();

// Decodes typed bytes into PC keys: characters as they are, Enter 13,
// Backspace 8, and the cursor, editing and function keys as 0 + scan code.
// Calls key(ch, scan) for each; returns how many bytes were used (an
// incomplete escape sequence at the end is left unless `final`).
using KeySink = void (*)(Byte ch, Byte scan);
std::size_t DecodeKeys(const unsigned char* bytes, std::size_t n, bool final, KeySink key);

// PC text attributes (colours 0..15), console.cpp: written as ANSI sequences
// when standard output is a terminal, and nothing otherwise.
void TerminalTextColor(int color);
void TerminalTextBackground(int color);
void TerminalClear();
// Resets the attributes, if changed. Async-signal-safe.
void ConsoleRestore();
void ConsoleResetForTest();

}  // namespace pc
