#include "graph/pc/core/terminal.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "graph/pc/core/machine.hpp"
#include "graph/pc/os/write.hpp"

namespace pc {
namespace {

termios saved_mode;
volatile bool keys_raw = false;
volatile bool attributes_changed = false;
bool keys_gone = false;  // end of file or an error: no key will come again

unsigned char pending[64];
std::size_t pending_n = 0;
long long pending_since_ms = 0;  // when the bytes held in `pending` arrived
// An escape sequence arrives in one piece; an Esc alone is followed by nothing.
constexpr long long SequenceWaitMs = 30;

long long NowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

struct Sequence {
    const char* text;  // after ESC
    Byte scan;
};
// xterm and VT sequences of the keys a PC keyboard reports as extended keys.
constexpr Sequence sequences[] = {
    {"[A", 72},   {"[B", 80},   {"[C", 77},   {"[D", 75},   {"[H", 71},   {"[F", 79},   {"OH", 71},
    {"OF", 79},   {"[1~", 71},  {"[4~", 79},  {"[7~", 71},  {"[8~", 79},  {"[2~", 82},  {"[3~", 83},
    {"[5~", 73},  {"[6~", 81},  {"OP", 59},   {"OQ", 60},   {"OR", 61},   {"OS", 62},   {"[11~", 59},
    {"[12~", 60}, {"[13~", 61}, {"[14~", 62}, {"[15~", 63}, {"[17~", 64}, {"[18~", 65}, {"[19~", 66},
    {"[20~", 67}, {"[21~", 68}, {"[23~", 133}, {"[24~", 134},
};

void Write(const char* text) { WriteAll(STDOUT_FILENO, text, std::strlen(text)); }

void Queue(Byte ch, Byte scan) { QueueKey(ch, scan); }

// The terminal is gone (hung up, closed, failing): the program is asked to
// end as a hang-up asks it, and the terminal is read no more.
void KeysGone()
{
    keys_gone = true;
    RequestQuit(SIGHUP);
}

// Reads and decodes what has been typed. `ready`: poll said there are bytes,
// so reading none is the end of the file.
void ReadAvailable(bool final, bool ready = false)
{
    for (;;) {
        const bool was_empty = pending_n == 0;
        if (pending_n < sizeof pending) {
            // In raw mode with VMIN 0 a read of nothing is no typing, not an end.
            const ssize_t r = ::read(STDIN_FILENO, pending + pending_n, sizeof pending - pending_n);
            if (r > 0) pending_n += std::size_t(r);
            if ((r == 0 && ready) || (r < 0 && errno != EAGAIN && errno != EINTR)) KeysGone();
            ready = false;
        }
        const std::size_t used = DecodeKeys(pending, pending_n, final, Queue);
        std::memmove(pending, pending + used, pending_n - used);
        pending_n -= used;
        if (pending_n > 0 && (was_empty || used > 0)) pending_since_ms = NowMs();
        if (used == 0) return;
    }
}

// ANSI colour number of a PC colour 0..7 (the two orders differ).
constexpr int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

std::size_t DecodeKeys(const unsigned char* bytes, std::size_t n, bool final, KeySink key)
{
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = bytes[i];
        if (c != 0x1B) {
            if (c == 0x7F) key(8, 0);          // Backspace sends DEL
            else if (c == '\n') key(13, 0);    // Enter, should the terminal translate it
            else if (c != 0) key(c, 0);
            ++i;
            continue;
        }
        const std::size_t rest = n - i - 1;
        bool prefix = false;  // the bytes so far begin a known sequence
        bool matched = false;
        for (const Sequence& s : sequences) {
            const std::size_t len = std::strlen(s.text);
            if (rest >= len && std::memcmp(bytes + i + 1, s.text, len) == 0) {
                key(0, s.scan);
                i += 1 + len;
                matched = true;
                break;
            }
            if (rest < len && std::memcmp(bytes + i + 1, s.text, rest) == 0) prefix = true;
        }
        if (matched) continue;
        if (prefix && !final) break;  // wait for the rest of the sequence
        key(27, 0);  // Esc by itself
        ++i;
    }
    return i;
}

bool TerminalOpenKeys()
{
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_mode) != 0) return false;
    termios raw = saved_mode;
    raw.c_lflag &= ~tcflag_t(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~tcflag_t(ICRNL | INLCR | IXON);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return false;
    keys_raw = true;
    keys_gone = false;
    return true;
}

void TerminalPollKeys()
{
    if (!keys_raw || keys_gone) return;
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    if (::poll(&fd, 1, 0) > 0) {
        if (fd.revents & POLLIN) ReadAvailable(false, true);
        else KeysGone();  // hung up or failing, with nothing left to read
    }
    if (!keys_gone && pending_n > 0 && NowMs() - pending_since_ms >= SequenceWaitMs) ReadAvailable(true);
}

void TerminalWaitKeys(int timeout_ms)
{
    if (!keys_raw || keys_gone) return;
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    if (pending_n > 0) {
        // An escape sequence is cut short: the rest comes at once or never.
        if (::poll(&fd, 1, int(SequenceWaitMs)) <= 0) ReadAvailable(true);
        else ReadAvailable(false);
        return;
    }
    if (::poll(&fd, 1, timeout_ms) <= 0) return;
    if (fd.revents & POLLIN) ReadAvailable(false, true);
    else KeysGone();  // hung up or failing, with nothing left to read
}

void TerminalRestore()
{
    if (keys_raw) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
        keys_raw = false;
    }
    if (attributes_changed) {
        Write("\033[0m");
        attributes_changed = false;
    }
}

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
