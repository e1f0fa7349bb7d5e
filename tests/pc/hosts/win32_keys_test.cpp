// The Windows window host's keys (run under wine): what a key pressed or a
// character typed means to the program, as in the Linux window.
#include <windows.h>

#include <gtest/gtest.h>

#include "graph/pc/hosts/win32/win32.hpp"

namespace {

using pc::KeyAction;

// Checks the two halves of keyboard input with plain values, no window needed: MapKeyDown turns a
// virtual key and its modifiers into an action, and MapChar turns a UTF-16 unit into a code page
// 437 byte. Keys that also produce a character give no action in the first half, so Enter counts
// once, as character 13.
TEST(WindowKeys, MeanWhatTheLinuxWindowsMean)
{
    struct Case {
        const char* what;
        unsigned vk;
        bool ctrl, alt, shift;
        KeyAction action;
        Byte scan;
    };
    // A scan code goes with KeyAction::Key only; the host's own actions and None carry 0.
    const Case cases[] = {
        {"an arrow", VK_UP, false, false, false, KeyAction::Key, 72},
        {"F10, not the menu", VK_F10, false, false, false, KeyAction::Key, 68},
        {"F12", VK_F12, false, false, false, KeyAction::Key, 134},
        {"Delete", VK_DELETE, false, false, false, KeyAction::Key, 83},
        {"Alt+Enter", VK_RETURN, false, true, false, KeyAction::Fullscreen, 0},
        {"Ctrl+F5", VK_F5, true, false, false, KeyAction::Screenshot, 0},
        {"Ctrl+Shift+F5", VK_F5, true, false, true, KeyAction::Record, 0},
        {"Ctrl+Alt+F5", VK_F5, true, true, false, KeyAction::Record, 0},
        {"Alt+F4, the system's", VK_F4, false, true, false, KeyAction::None, 0},
        {"a letter, a character", 'A', false, false, false, KeyAction::None, 0},
        {"Enter, a character", VK_RETURN, false, false, false, KeyAction::None, 0},
        {"Shift alone", VK_SHIFT, false, false, true, KeyAction::None, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const pc::KeyPress k = pc::MapKeyDown(c.vk, c.ctrl, c.alt, c.shift);
        EXPECT_EQ(k.action, c.action);
        EXPECT_EQ(k.scan, c.scan);
        // A key press never carries a character here, not even for a letter.
        EXPECT_EQ(k.ch, 0);
    }
}

TEST(WindowKeys, CharactersAreCodePage437)
{
    struct Case {
        const char* what;
        unsigned unit;
        Byte ch;
    };
    // 0 stands for no character: the euro is not in the code page, and 0xD83D is only the first
    // unit of a surrogate pair.
    const Case cases[] = {
        {"a letter", 'a', 'a'},       {"e acute", 0xE9, 130},      {"light shade", 0x2591, 176},
        {"Enter", 13, 13},            {"Escape", 27, 27},          {"Ctrl+A", 1, 1},
        {"the euro: none", 0x20AC, 0}, {"half of a pair: none", 0xD83D, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pc::MapChar(c.unit), c.ch);
    }
}

}  // namespace
