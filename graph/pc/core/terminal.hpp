// The terminal the program runs in: keys from standard input in raw mode
// (headless host) and PC text attributes as ANSI sequences on standard output.
#pragma once

#include <cstddef>

#include "math/types.hpp"

namespace pc {

// Puts standard input in raw mode (no echo, no line editing, Ctrl+C as a key,
// or as SIGINT with `interrupt`); false when it is not a terminal.
bool TerminalOpenKeys(bool interrupt = false);
// Queues the keys typed so far, without waiting.
void TerminalPollKeys();
// Waits up to timeout_ms for typing.
void TerminalWaitKeys(int timeout_ms);
// A host that took the screen over (the alternate screen, the cursor hidden)
// names the descriptor it draws on, -1 once it has given the screen back.
void TerminalHoldScreen(int fd);
// Restores standard input's mode and resets the text attributes, if changed;
// gives a held screen back: a picture's sequence cut short is ended, the
// attributes reset, the cursor shown, the alternate screen left (waiting at
// most a moment for a terminal that does not read). Async-signal-safe.
void TerminalRestore();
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
