// What a key pressed in the window means to the program.
#include "graph/pc/hosts/sdl/keys.hpp"

#include "graph/pc/present/window_keys.hpp"

namespace pc {
namespace {

struct Extended {
    SDL_Keycode sym;
    Byte scan;
};
constexpr Extended extended[] = {
    {SDLK_UP, 72},   {SDLK_DOWN, 80},   {SDLK_LEFT, 75},     {SDLK_RIGHT, 77},  {SDLK_HOME, 71},  {SDLK_END, 79},
    {SDLK_PAGEUP, 73}, {SDLK_PAGEDOWN, 81}, {SDLK_INSERT, 82}, {SDLK_DELETE, 83}, {SDLK_F1, 59},   {SDLK_F2, 60},
    {SDLK_F3, 61},   {SDLK_F4, 62},     {SDLK_F5, 63},       {SDLK_F6, 64},     {SDLK_F7, 65},    {SDLK_F8, 66},
    {SDLK_F9, 67},   {SDLK_F10, 68},    {SDLK_F11, 133},     {SDLK_F12, 134},
};

}  // namespace

// The host's own keys (fullscreen, the captures: window_keys.hpp) are not
// passed to the program. Then the keys that give no text: control keys, the cursor,
// editing and function keys (0 + scan code), and Ctrl with a letter (its
// control code).
KeyPress MapKeyDown(SDL_Keycode sym, std::uint16_t mod)
{
    const bool alt = mod & KMOD_ALT, ctrl = mod & KMOD_CTRL, shift = mod & KMOD_SHIFT;
    const bool enter = sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
    if (enter || sym == SDLK_F5) {
        const unsigned mods = (alt ? unsigned(ModAlt) : 0u) | (ctrl ? unsigned(ModCtrl) : 0u) | (shift ? unsigned(ModShift) : 0u);
        if (const WindowKey* own = FindWindowKey(enter ? WindowKeyName::Enter : WindowKeyName::F5, mods)) {
            switch (own->action) {
            case WindowAction::Fullscreen: return {KeyAction::Fullscreen};
            case WindowAction::Screenshot: return {KeyAction::Screenshot};
            case WindowAction::Record: return {KeyAction::Record};
            }
        }
    }
    switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return {KeyAction::Key, 13};
    case SDLK_ESCAPE: return {KeyAction::Key, 27};
    case SDLK_BACKSPACE: return {KeyAction::Key, 8};
    case SDLK_TAB: return {KeyAction::Key, 9};
    default: break;
    }
    for (const Extended& e : extended)
        if (e.sym == sym) return {KeyAction::Key, 0, e.scan};
    if (ctrl && sym >= SDLK_a && sym <= SDLK_z) return {KeyAction::Key, Byte(sym - SDLK_a + 1)};
    return {};
}

}  // namespace pc
