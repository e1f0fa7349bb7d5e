// The terminal the program runs in: standard input read in raw mode (the
// headless host's keys) and standard output written as it goes (the PC's
// text attributes).
#pragma once

#include <cstddef>

#include "graph/pc/os/handle.hpp"

namespace pc {

// Puts standard input in raw mode (no echo, no line editing, Ctrl+C as a
// byte, or with `interrupt` as SIGINT with no quit or suspend key, reads
// that never wait); false when it is not a terminal.
bool TerminalRawMode(bool interrupt);
// Gives standard input its mode back, if raw. Async-signal-safe.
void TerminalRestoreMode();

// The screen a host took over (none: given back), and, if one is held,
// `text` written to it (waiting at most stall_ms) as it is let go of.
// Async-signal-safe.
void HoldScreen(Handle screen);
void GiveScreenBack(const char* text, std::size_t size, int stall_ms);

// Waits up to timeout_ms (0: not at all) for typing: Ready when there is
// something to read, Gone when the terminal hung up or fails.
enum class Typed { Nothing, Ready, Gone };
Typed TerminalWait(int timeout_ms);
// Reads what has been typed into `into`: the bytes read, 0 at the end of
// the input, TerminalNothing when nothing is there yet, TerminalFailed when
// reading fails.
inline constexpr long TerminalNothing = -1, TerminalFailed = -2;
long TerminalRead(unsigned char* into, std::size_t room);

bool StandardOutputIsTerminal();
// Writes all of `text` to standard output, or error, past the C library's
// buffer; standard error's says whether all of it went. Async-signal-safe.
void WriteStandardOutput(const char* text, std::size_t size);
bool WriteStandardError(const char* text, std::size_t size);

}  // namespace pc
