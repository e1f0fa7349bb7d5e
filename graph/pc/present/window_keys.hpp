// present/: the window's own keys, each described once: --help lists them
// (WindowKeyLines: the recorders say what their keys write) and a window
// back end maps its toolkit's keys through FindWindowKey.
#pragma once

#include <string>
#include <string_view>

namespace pc {

enum class WindowAction { Fullscreen, Screenshot, Record };
enum class WindowKeyName { Enter, F5 };  // Enter: either Enter key
enum WindowMods : unsigned { ModAlt = 1, ModCtrl = 2, ModShift = 4 };

struct WindowKey {
    const char* shown;    // as --help names it
    WindowKeyName key;
    unsigned mods;        // WindowMods, all held (others may be too)
    WindowAction action;
    // --help's text (nullptr: the recorder of its action gives it); for a
    // second key of the action before it, where it works ("(also
    // Alt+Ctrl+F5 where ...)").
    const char* help;
};

inline constexpr WindowKey WindowKeys[] = {
    {"Alt+Enter", WindowKeyName::Enter, ModAlt, WindowAction::Fullscreen, "fullscreen on and off"},
    {"Ctrl+F5", WindowKeyName::F5, ModCtrl, WindowAction::Screenshot, nullptr},
    {"Ctrl+Shift+F5", WindowKeyName::F5, ModCtrl | ModShift, WindowAction::Record, nullptr},
    // X11 servers keep Ctrl+Alt+F5 for switching consoles.
    {"Alt+Ctrl+F5", WindowKeyName::F5, ModAlt | ModCtrl, WindowAction::Record, "where the desktop passes it on"},
};

// The window's own key pressed as `key` with `mods` held: of the entries
// whose modifiers are all held, the one with the most, the first of them;
// nullptr for none (the key is the program's).
inline const WindowKey* FindWindowKey(WindowKeyName key, unsigned mods)
{
    const WindowKey* found = nullptr;
    int most = -1;
    for (const WindowKey& k : WindowKeys) {
        if (k.key != key || (k.mods & mods) != k.mods) continue;
        const int n = __builtin_popcount(k.mods);
        if (n > most) most = n, found = &k;
    }
    return found;
}

// --help's lines of the keys of `action`: "  KEY  " and `text` (the
// table's own when empty), then the action's other keys as "(also KEY
// where ...)".
std::string WindowKeyLines(WindowAction action, std::string_view text = {});

}  // namespace pc
