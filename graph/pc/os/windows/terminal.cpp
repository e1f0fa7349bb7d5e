// The console on Windows: its key events (ReadConsoleInputW) given to the
// layer as a terminal on Linux gives them, characters in UTF-8 and the VT
// sequences of the extended keys, with the input mode raw while the program
// runs and restored at its end; standard output written with WriteFile.
#include "graph/pc/os/terminal.hpp"

#include <windows.h>

#include <atomic>
#include <cstring>

#include "graph/pc/os/write.hpp"

namespace pc {
namespace {

struct Extended {
    unsigned vk;
    const char* sequence;  // as xterm sends it
};
constexpr Extended extended[] = {
    {VK_UP, "\x1b[A"},    {VK_DOWN, "\x1b[B"},   {VK_LEFT, "\x1b[D"},    {VK_RIGHT, "\x1b[C"},
    {VK_HOME, "\x1b[H"},  {VK_END, "\x1b[F"},    {VK_PRIOR, "\x1b[5~"},  {VK_NEXT, "\x1b[6~"},
    {VK_INSERT, "\x1b[2~"}, {VK_DELETE, "\x1b[3~"}, {VK_F1, "\x1bOP"},     {VK_F2, "\x1bOQ"},
    {VK_F3, "\x1bOR"},    {VK_F4, "\x1bOS"},     {VK_F5, "\x1b[15~"},    {VK_F6, "\x1b[17~"},
    {VK_F7, "\x1b[18~"},  {VK_F8, "\x1b[19~"},   {VK_F9, "\x1b[20~"},    {VK_F10, "\x1b[21~"},
    {VK_F11, "\x1b[23~"}, {VK_F12, "\x1b[24~"},
};

HANDLE input = nullptr;
DWORD saved_mode = 0;
volatile bool raw = false;
std::atomic<std::intptr_t> held_screen{-1};

const Extended* ExtendedKey(unsigned vk)
{
    for (const Extended& e : extended)
        if (e.vk == vk) return &e;
    return nullptr;
}

}  // namespace

bool TerminalRawMode(bool interrupt)
{
    input = GetStdHandle(STD_INPUT_HANDLE);
    if (!input || input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &saved_mode)) return false;
    // No line editing, no echo, Ctrl+C as a key (3), as raw mode on Linux;
    // with `interrupt`, Ctrl+C the console's event (there is no quit or
    // suspend key to turn off).
    DWORD mode =
        (saved_mode & ~DWORD(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT | ENABLE_QUICK_EDIT_MODE)) |
        ENABLE_EXTENDED_FLAGS;
    if (interrupt) mode |= ENABLE_PROCESSED_INPUT;
    if (!SetConsoleMode(input, mode)) return false;
    raw = true;
    return true;
}

void TerminalRestoreMode()
{
    if (!raw) return;
    SetConsoleMode(input, saved_mode);
    raw = false;
}

void HoldScreen(Handle screen) { held_screen = screen.raw; }

void GiveScreenBack(const char* text, std::size_t size, int stall_ms)
{
    if (const std::intptr_t screen = held_screen.exchange(-1); screen != -1) WriteAll(Handle{screen}, text, size, stall_ms);
}

Typed TerminalWait(int timeout_ms)
{
    switch (WaitForSingleObject(input, DWORD(timeout_ms))) {
    case WAIT_OBJECT_0: return Typed::Ready;
    case WAIT_TIMEOUT: return Typed::Nothing;
    default: return Typed::Gone;
    }
}

long TerminalRead(unsigned char* into, std::size_t room)
{
    std::size_t n = 0;
    for (;;) {
        DWORD waiting = 0;
        if (!GetNumberOfConsoleInputEvents(input, &waiting)) return TerminalFailed;
        if (waiting == 0) break;
        INPUT_RECORD record;
        DWORD got = 0;
        if (!PeekConsoleInputW(input, &record, 1, &got) || got == 0) break;
        char bytes[8] = {};
        std::size_t size = 0;
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) {
            const KEY_EVENT_RECORD& k = record.Event.KeyEvent;
            if (const Extended* e = ExtendedKey(k.wVirtualKeyCode)) {
                size = std::strlen(e->sequence);
                std::memcpy(bytes, e->sequence, size);
            } else if (const wchar_t unit = k.uChar.UnicodeChar; unit != 0 && (unit < 0xD800 || unit >= 0xE000)) {
                const int n = WideCharToMultiByte(CP_UTF8, 0, &unit, 1, bytes, sizeof bytes, nullptr, nullptr);
                size = n > 0 ? std::size_t(n) : 0;
            }
        }
        if (n + size > room) break;  // taken at the next read
        ReadConsoleInputW(input, &record, 1, &got);
        std::memcpy(into + n, bytes, size);
        n += size;
    }
    return n ? long(n) : TerminalNothing;
}

bool StandardOutputIsTerminal()
{
    DWORD mode;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode);
}

void WriteStandardOutput(const char* text, std::size_t size)
{
    // The PC's text attributes come as ANSI sequences, which a console
    // shows only when asked to.
    static const bool sequences = [] {
        const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
        DWORD mode;
        return GetConsoleMode(out, &mode) && SetConsoleMode(out, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    }();
    (void)sequences;
    WriteAll(Handle{std::intptr_t(GetStdHandle(STD_OUTPUT_HANDLE))}, text, size);
}

bool WriteStandardError(const char* text, std::size_t size)
{
    // None (a program started without one): its lines go nowhere, as to the
    // null device that stands in for a closed one on Linux.
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (!err || err == INVALID_HANDLE_VALUE) return true;
    return WriteAll(Handle{std::intptr_t(err)}, text, size) == size;
}

}  // namespace pc
