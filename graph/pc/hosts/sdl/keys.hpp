// What a key pressed in the window means: SDL's key codes to the PC's keys
// and to the window's own keys.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>

#include "math/types.hpp"

namespace pc {

enum class KeyAction {
    None,        // a modifier alone, or a key that gives text
    Key,         // a PC key: ch, or 0 and scan
    Fullscreen,  // the window's own keys: present/window_keys.hpp
    Screenshot,
    Record,
};
struct KeyPress {
    KeyAction action = KeyAction::None;
    Byte ch = 0, scan = 0;
};
// What a key pressed in the window means. Printable characters come as text
// input instead, in the keyboard's layout.
KeyPress MapKeyDown(SDL_Keycode sym, std::uint16_t mod);

}  // namespace pc
