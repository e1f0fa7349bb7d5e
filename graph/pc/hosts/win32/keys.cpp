// What a key pressed in the window means to the program.
#include "graph/pc/hosts/win32/win32.hpp"
#include "graph/pc/os/windows/console.hpp"

namespace pc {

// The host's own keys first (fullscreen, the captures), then the keys that
// give no character: the cursor, editing and function keys (0 + scan code).
// Alt+F4 is left to the system, which closes the window.
KeyPress MapKeyDown(unsigned vk, bool ctrl, bool alt, bool shift)
{
    if (vk == VK_RETURN && alt) return {KeyAction::Fullscreen};
    if (vk == VK_F5 && ctrl) return {alt || shift ? KeyAction::Record : KeyAction::Screenshot};
    if (vk == VK_F4 && alt) return {};
    if (const Byte scan = ScanOfVirtualKey(vk)) return {KeyAction::Key, 0, scan};
    return {};
}

Byte MapChar(unsigned unit) { return CharOfUnit(unit); }

}  // namespace pc
