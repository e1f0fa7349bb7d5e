#include "graph/pc/core/terminal.hpp"

#include <chrono>
#include <cstring>

#include "graph/pc/core/machine.hpp"
#include "graph/pc/present/pc_keys.hpp"
#include "graph/pc/os/process.hpp"
#include "graph/pc/os/terminal.hpp"

namespace pc {
namespace {

// The keyboard's state, from TerminalOpenKeys to TerminalRestore.
struct TerminalState {
    volatile bool keys_raw = false;
    bool keys_gone = false;  // end of file or an error: no key will come again
    unsigned char pending[64]{};
    std::size_t pending_n = 0;
    std::chrono::steady_clock::time_point pending_since{};  // when the bytes held in `pending` arrived
} state;
// CAN ends any control sequence, ST a picture's string; then the screen back:
// attributes reset, line wrap on, the cursor shown, the main screen.
constexpr char ScreenBack[] = "\x18\x1b\\\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
constexpr int ScreenBackStallMs = 1000;  // a stalled link may come back: its screen matters more than a fast end
// An escape sequence arrives in one piece; an Esc alone is followed by nothing.
constexpr std::chrono::milliseconds SequenceWait{30};

struct Sequence {
    const char* text;  // after ESC
    Byte scan;
};
// xterm and VT sequences of the keys a PC keyboard reports as extended keys.
constexpr Sequence sequences[] = {
    {"[A", ScanCode("ArrowUp")}, {"[B", ScanCode("ArrowDown")}, {"[C", ScanCode("ArrowRight")},
    {"[D", ScanCode("ArrowLeft")}, {"[H", ScanCode("Home")}, {"[F", ScanCode("End")},
    {"OH", ScanCode("Home")}, {"OF", ScanCode("End")}, {"[1~", ScanCode("Home")},
    {"[4~", ScanCode("End")}, {"[7~", ScanCode("Home")}, {"[8~", ScanCode("End")},
    {"[2~", ScanCode("Insert")}, {"[3~", ScanCode("Delete")}, {"[5~", ScanCode("PageUp")},
    {"[6~", ScanCode("PageDown")}, {"OP", ScanCode("F1")}, {"OQ", ScanCode("F2")},
    {"OR", ScanCode("F3")}, {"OS", ScanCode("F4")}, {"[11~", ScanCode("F1")},
    {"[12~", ScanCode("F2")}, {"[13~", ScanCode("F3")}, {"[14~", ScanCode("F4")},
    {"[15~", ScanCode("F5")}, {"[17~", ScanCode("F6")}, {"[18~", ScanCode("F7")},
    {"[19~", ScanCode("F8")}, {"[20~", ScanCode("F9")}, {"[21~", ScanCode("F10")},
    {"[23~", ScanCode("F11")}, {"[24~", ScanCode("F12")},
};

void Queue(Byte ch, Byte scan) { QueueKey(ch, scan); }

// The terminal is gone (hung up, closed, failing): the program is asked to
// end as a hang-up asks it, and the terminal is read no more.
void KeysGone()
{
    state.keys_gone = true;
    RequestQuit(HangUpSignal());
}

// Reads and decodes what has been typed. `ready`: poll said there are bytes,
// so reading none is the end of the file.
void ReadAvailable(bool final, bool ready = false)
{
    for (;;) {
        const bool was_empty = state.pending_n == 0;
        if (state.pending_n < sizeof state.pending) {
            // In raw mode with VMIN 0 a read of nothing is no typing, not an end.
            const long r = TerminalRead(state.pending + state.pending_n, sizeof state.pending - state.pending_n);
            if (r > 0) state.pending_n += std::size_t(r);
            if ((r == 0 && ready) || r == TerminalFailed) KeysGone();
            ready = false;
        }
        const std::size_t used = DecodeKeys(state.pending, state.pending_n, final, Queue);
        std::memmove(state.pending, state.pending + used, state.pending_n - used);
        state.pending_n -= used;
        if (state.pending_n > 0 && (was_empty || used > 0)) state.pending_since = std::chrono::steady_clock::now();
        if (used == 0) return;
    }
}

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

bool TerminalOpenKeys(bool interrupt)
{
    if (!TerminalRawMode(interrupt)) return false;
    state.keys_raw = true;
    state.keys_gone = false;
    return true;
}

void TerminalPollKeys()
{
    if (!state.keys_raw || state.keys_gone) return;
    if (const Typed typed = TerminalWait(0); typed == Typed::Ready) ReadAvailable(false, true);
    else if (typed == Typed::Gone) KeysGone();  // hung up or failing, with nothing left to read
    if (!state.keys_gone && state.pending_n > 0 && std::chrono::steady_clock::now() - state.pending_since >= SequenceWait) ReadAvailable(true);
}

void TerminalWaitKeys(int timeout_ms)
{
    if (!state.keys_raw || state.keys_gone) return;
    if (state.pending_n > 0) {
        // An escape sequence is cut short: the rest comes at once or never.
        ReadAvailable(TerminalWait(int(SequenceWait.count())) == Typed::Nothing);
        return;
    }
    if (const Typed typed = TerminalWait(timeout_ms); typed == Typed::Ready) ReadAvailable(false, true);
    else if (typed == Typed::Gone) KeysGone();  // hung up or failing, with nothing left to read
}

void TerminalHoldScreen(Handle screen) { HoldScreen(screen); }

void TerminalRestore()
{
    GiveScreenBack(ScreenBack, sizeof ScreenBack - 1, ScreenBackStallMs);
    if (state.keys_raw) {
        TerminalRestoreMode();
        state.keys_raw = false;
    }
    ConsoleRestore();
}

void ResetTerminalForTest()
{
    state = {};
    HoldScreen({});
    ConsoleResetForTest();
}

}  // namespace pc
