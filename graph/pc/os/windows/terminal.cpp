// The console on Windows: its key events (ReadConsoleInputW) given to the
// layer as a terminal gives them, code page 437 characters and the VT
// sequences of the extended keys, with the input mode raw while the program
// runs and restored at its end; standard output written with WriteFile.
#include "graph/pc/os/terminal.hpp"

#include <windows.h>

#include <cstring>

#include "graph/pc/core/pc_keys.hpp"
#include "graph/pc/os/windows/console.hpp"
#include "graph/pc/os/write.hpp"
#include "graph/pc/present/text_keys.hpp"

namespace pc {
namespace {

struct Extended {
    unsigned vk;
    Byte scan;
    const char* sequence;  // as xterm sends it
};
constexpr Extended extended[] = {
    {VK_UP, ScanCode("ArrowUp"), "\x1b[A"},       {VK_DOWN, ScanCode("ArrowDown"), "\x1b[B"},
    {VK_LEFT, ScanCode("ArrowLeft"), "\x1b[D"},   {VK_RIGHT, ScanCode("ArrowRight"), "\x1b[C"},
    {VK_HOME, ScanCode("Home"), "\x1b[H"},        {VK_END, ScanCode("End"), "\x1b[F"},
    {VK_PRIOR, ScanCode("PageUp"), "\x1b[5~"},    {VK_NEXT, ScanCode("PageDown"), "\x1b[6~"},
    {VK_INSERT, ScanCode("Insert"), "\x1b[2~"},   {VK_DELETE, ScanCode("Delete"), "\x1b[3~"},
    {VK_F1, ScanCode("F1"), "\x1bOP"},            {VK_F2, ScanCode("F2"), "\x1bOQ"},
    {VK_F3, ScanCode("F3"), "\x1bOR"},            {VK_F4, ScanCode("F4"), "\x1bOS"},
    {VK_F5, ScanCode("F5"), "\x1b[15~"},          {VK_F6, ScanCode("F6"), "\x1b[17~"},
    {VK_F7, ScanCode("F7"), "\x1b[18~"},          {VK_F8, ScanCode("F8"), "\x1b[19~"},
    {VK_F9, ScanCode("F9"), "\x1b[20~"},          {VK_F10, ScanCode("F10"), "\x1b[21~"},
    {VK_F11, ScanCode("F11"), "\x1b[23~"},        {VK_F12, ScanCode("F12"), "\x1b[24~"},
};

HANDLE input = nullptr;
DWORD saved_mode = 0;
volatile bool raw = false;

const Extended* ExtendedKey(unsigned vk)
{
    for (const Extended& e : extended)
        if (e.vk == vk) return &e;
    return nullptr;
}

}  // namespace

Byte ScanOfVirtualKey(unsigned vk)
{
    const Extended* e = ExtendedKey(vk);
    return e ? e->scan : 0;
}

Byte CharOfUnit(unsigned unit)
{
    if (unit < 0x20 || unit == 0x7F) return Byte(unit);  // Enter 13, Esc 27, Backspace 8, Tab 9, Ctrl+letter
    if (unit >= 0xD800 && unit < 0xE000) return 0;        // half of a pair: code page 437 has none of those
    return Cp437(unit);
}

bool TerminalRawMode()
{
    input = GetStdHandle(STD_INPUT_HANDLE);
    if (!input || input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &saved_mode)) return false;
    // No line editing, no echo, Ctrl+C as a key (3), as raw mode on Linux.
    const DWORD mode =
        (saved_mode & ~DWORD(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT | ENABLE_QUICK_EDIT_MODE)) |
        ENABLE_EXTENDED_FLAGS;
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
            } else if (const Byte ch = CharOfUnit(k.uChar.UnicodeChar)) {
                bytes[0] = char(ch);
                size = 1;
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

}  // namespace pc
