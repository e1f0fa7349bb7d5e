// PC text attributes on the console: ANSI sequences on standard output
// when it is a terminal.
#include <cstdio>
#include <cstring>

#include "graph/pc/core/terminal.hpp"
#include "graph/pc/os/terminal.hpp"

namespace pc {
namespace {

// ANSI colour number of a PC colour 0..7 (the two orders differ).
constexpr int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Set by a sequence written, cleared by ConsoleRestore (from a signal handler too).
volatile bool attributes_changed = false;

void Write(const char* text) { WriteStandardOutput(text, std::strlen(text)); }

}  // namespace

void ConsoleRestore()
{
    if (attributes_changed) {
        Write("\033[0m");
        attributes_changed = false;
    }
}

void ConsoleResetForTest() { attributes_changed = false; }

void TerminalTextColor(int color)
{
    if (!StandardOutputIsTerminal()) return;
    char text[16];
    const int c = color & 15;
    std::snprintf(text, sizeof text, "\033[%dm", (c >= 8 ? 90 : 30) + ansi[c & 7]);
    std::fflush(stdout);
    Write(text);
    attributes_changed = true;
}

void TerminalTextBackground(int color)
{
    if (!StandardOutputIsTerminal()) return;
    char text[16];
    std::snprintf(text, sizeof text, "\033[%dm", 40 + ansi[color & 7]);
    std::fflush(stdout);
    Write(text);
    attributes_changed = true;
}

void TerminalClear()
{
    if (!StandardOutputIsTerminal()) return;
    std::fflush(stdout);
    Write("\033[2J\033[H");
}

}  // namespace pc
