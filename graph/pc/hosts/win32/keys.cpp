// What a key pressed in the window means to the program.
#include "graph/pc/hosts/win32/win32.hpp"
#include "graph/pc/present/pc_keys.hpp"
#include "graph/pc/present/text_keys.hpp"
#include "graph/pc/present/window_keys.hpp"

namespace pc {
namespace {

struct Extended {
    unsigned vk;
    Byte scan;
};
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

}  // namespace

// The host's own keys first (fullscreen, the captures), then the keys that
// give no character: the cursor, editing and function keys (0 + scan code).
// Alt+F4 is left to the system, which closes the window.
KeyPress MapKeyDown(unsigned vk, bool ctrl, bool alt, bool shift)
{
    if (vk == VK_RETURN || vk == VK_F5) {
        const unsigned mods = (alt ? unsigned(ModAlt) : 0u) | (ctrl ? unsigned(ModCtrl) : 0u) | (shift ? unsigned(ModShift) : 0u);
        if (const WindowKey* own = FindWindowKey(vk == VK_RETURN ? WindowKeyName::Enter : WindowKeyName::F5, mods)) {
            switch (own->action) {
            case WindowAction::Fullscreen: return {KeyAction::Fullscreen};
            case WindowAction::Screenshot: return {KeyAction::Screenshot};
            case WindowAction::Record: return {KeyAction::Record};
            }
        }
    }
    if (vk == VK_F4 && alt) return {};
    for (const Extended& e : extended)
        if (e.vk == vk) return {KeyAction::Key, 0, e.scan};
    return {};
}

Byte MapChar(unsigned unit)
{
    if (unit < 0x20 || unit == 0x7F) return Byte(unit);  // Enter 13, Esc 27, Backspace 8, Tab 9, Ctrl+letter
    if (unit >= 0xD800 && unit < 0xE000) return 0;        // half of a pair: code page 437 has none of those
    return Cp437(unit);
}

}  // namespace pc
