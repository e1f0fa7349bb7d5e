// PC text attributes on the console: ANSI sequences on standard output
// when it is a terminal.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "graph/pc/core/terminal.hpp"

namespace pc {
namespace {

// ANSI colour number of a PC colour 0..7 (the two orders differ).
constexpr int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Set by a sequence written, cleared by ConsoleRestore (from a signal handler too).
volatile bool attributes_changed = false;

void Write(const char* text)
{
    std::size_t n = std::strlen(text);
    while (n > 0) {
        const ssize_t w = ::write(STDOUT_FILENO, text, n);
        if (w <= 0) {
            if (w < 0 && errno == EINTR) continue;
            return;
        }
        text += w;
        n -= std::size_t(w);
    }
}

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
    if (!isatty(STDOUT_FILENO)) return;
    char text[16];
    const int c = color & 15;
    std::snprintf(text, sizeof text, "\033[%dm", (c >= 8 ? 90 : 30) + ansi[c & 7]);
    std::fflush(stdout);
    Write(text);
    attributes_changed = true;
}

void TerminalTextBackground(int color)
{
    if (!isatty(STDOUT_FILENO)) return;
    char text[16];
    std::snprintf(text, sizeof text, "\033[%dm", 40 + ansi[color & 7]);
    std::fflush(stdout);
    Write(text);
    attributes_changed = true;
}

void TerminalClear()
{
    if (!isatty(STDOUT_FILENO)) return;
    std::fflush(stdout);
    Write("\033[2J\033[H");
}

}  // namespace pc
