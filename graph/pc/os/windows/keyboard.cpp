// Windows: the headless host's keys from the console (ReadConsoleInputW),
// its input mode made raw while the program runs and restored at its end.
#include <windows.h>

#include <csignal>

#include "graph/pc/core/machine.hpp"
#include "graph/pc/core/pc_keys.hpp"
#include "graph/pc/core/terminal.hpp"
#include "graph/pc/os/windows/console.hpp"
#include "graph/pc/present/text_keys.hpp"

namespace pc {
namespace {

struct Extended {
    unsigned vk;
    Byte scan;
};
// Keys sent on by scan code; a key not listed here is told by the character it types.
constexpr Extended extended[] = {
    {VK_UP, ScanCode("ArrowUp")},     {VK_DOWN, ScanCode("ArrowDown")}, {VK_LEFT, ScanCode("ArrowLeft")},
    {VK_RIGHT, ScanCode("ArrowRight")}, {VK_HOME, ScanCode("Home")},    {VK_END, ScanCode("End")},
    {VK_PRIOR, ScanCode("PageUp")},   {VK_NEXT, ScanCode("PageDown")},  {VK_INSERT, ScanCode("Insert")},
    {VK_DELETE, ScanCode("Delete")},  {VK_F1, ScanCode("F1")},          {VK_F2, ScanCode("F2")},
    {VK_F3, ScanCode("F3")},          {VK_F4, ScanCode("F4")},          {VK_F5, ScanCode("F5")},
    {VK_F6, ScanCode("F6")},          {VK_F7, ScanCode("F7")},          {VK_F8, ScanCode("F8")},
    {VK_F9, ScanCode("F9")},          {VK_F10, ScanCode("F10")},        {VK_F11, ScanCode("F11")},
    {VK_F12, ScanCode("F12")},
};

// From TerminalOpenKeys to TerminalRestore.
struct ConsoleKeys {
    HANDLE input = nullptr;
    DWORD saved_mode = 0;
    // True while the console is in raw mode and saved_mode is still owed to it.
    volatile bool raw = false;
    // Set once the console fails; polls and waits then leave it alone until the keys are opened
    // again.
    bool gone = false;
} state;

void Gone()
{
    state.gone = true;
    RequestQuit(SIGTERM);
}

void ReadAvailable()
{
    for (;;) {
        DWORD waiting = 0;
        // ReadConsoleInputW blocks on an empty queue, so the count is asked before each read; a
        // backlog of more than 32 records takes further rounds.
        if (!GetNumberOfConsoleInputEvents(state.input, &waiting)) return Gone();
        if (waiting == 0) return;
        INPUT_RECORD records[32];
        DWORD n = 0;
        if (!ReadConsoleInputW(state.input, records, 32, &n)) return Gone();
        for (DWORD i = 0; i < n; ++i) {
            if (records[i].EventType != KEY_EVENT) continue;
            const KEY_EVENT_RECORD& k = records[i].Event.KeyEvent;
            if (!k.bKeyDown) continue;
            const Byte scan = ScanOfVirtualKey(k.wVirtualKeyCode);
            // A listed key is queued as character 0 with its scan code, another as its character
            // with scan 0: Esc gives (27, 0). Shift alone has neither and is dropped.
            const Byte ch = scan ? 0 : CharOfUnit(k.uChar.UnicodeChar);
            if (!scan && !ch) continue;
            // One record can stand for several repeats of a held key; a count of 0 still queues
            // one.
            for (WORD r = 0; r < (k.wRepeatCount ? k.wRepeatCount : 1); ++r) QueueKey(ch, scan);
        }
    }
}

}  // namespace

Byte ScanOfVirtualKey(unsigned vk)
{
    for (const Extended& e : extended)
        if (e.vk == vk) return e.scan;
    return 0;
}

Byte CharOfUnit(unsigned unit)
{
    if (unit < 0x20 || unit == 0x7F) return Byte(unit);  // Enter 13, Esc 27, Backspace 8, Tab 9, Ctrl+letter
    if (unit >= 0xD800 && unit < 0xE000) return 0;        // half of a pair: code page 437 has none of those
    return Cp437(unit);
}

bool TerminalOpenKeys()
{
    // GetConsoleMode fails on a file or a pipe, so redirected input returns false with nothing
    // changed.
    state.input = GetStdHandle(STD_INPUT_HANDLE);
    if (!state.input || state.input == INVALID_HANDLE_VALUE || !GetConsoleMode(state.input, &state.saved_mode))
        return false;
    // No line editing, no echo, Ctrl+C as a key (3), as raw mode on Linux.
    const DWORD raw = (state.saved_mode & ~DWORD(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT |
                                                 ENABLE_QUICK_EDIT_MODE)) |
                      ENABLE_EXTENDED_FLAGS;
    if (!SetConsoleMode(state.input, raw)) return false;
    // Set only after the mode change succeeded, so TerminalRestore does not write back a mode that
    // was not replaced.
    state.raw = true;
    state.gone = false;
    return true;
}

void TerminalPollKeys()
{
    if (state.raw && !state.gone) ReadAvailable();
}

void TerminalWaitKeys(int timeout_ms)
{
    if (!state.raw || state.gone) return;
    // Mouse, focus and key-up events end the wait too, so it can return early with no key queued.
    if (WaitForSingleObject(state.input, DWORD(timeout_ms)) == WAIT_OBJECT_0) ReadAvailable();
}

void TerminalRestore()
{
    // Clearing raw makes a second call leave the input mode alone, while ConsoleRestore runs on
    // each call, even if the keys were not opened.
    if (state.raw) {
        SetConsoleMode(state.input, state.saved_mode);
        state.raw = false;
    }
    ConsoleRestore();
}

void ResetTerminalForTest()
{
    // Forgets saved_mode without writing it back: a raw console stays raw unless TerminalRestore
    // ran first.
    state = {};
    ConsoleResetForTest();
}

}  // namespace pc
