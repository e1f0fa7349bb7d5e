// The host settings, read once from the environment at start.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "graph/pc/base/quote.hpp"
#include "math/types.hpp"

namespace pc {

struct ScriptedKey {
    unsigned long after_delay;  // enters the queue when this delay call (from 1) returns
    Byte ch;                    // character code; 0 for an extended key
    Byte scan;                  // scan code of an extended key
};

// The settings of the run: each setting of the table (setting_table.hpp)
// that was given, as its text; the core's own also as fields.
struct Settings {
    std::vector<std::pair<std::string, std::string>> values;  // in the table's order; a choice always
    // The value of the setting `name`: "" when not given, a choice's word
    // (its default when not given).
    std::string_view Value(std::string_view name) const;

    std::string host;                    // PCHOST: a host of the registry; empty: the default
    bool keys_scripted = false;          // PCHOST_KEYS was given
    std::vector<ScriptedKey> keys;       // in the order they enter the queue
    std::string record;                  // PCHOST_RECORD: a folder or a file, as the recorders take it
    std::string screenshot;              // PCHOST_SCREENSHOT: a file named for its kind of picture
    std::string trace;                   // PCHOST_TRACE
    bool realtime = false;               // PCHOST_REALTIME=1
    bool integer_scale = false;          // PCHOST_SCALE=integer
    // PCHOST_VIEW: what a picture of the screen shows. Drawn: every pixel the
    // frame drew, over display memory, as a monitor showed it while the frame
    // was being drawn. Memory: display memory at the frame's end only.
    enum class View { Drawn, Memory } view = View::Drawn;
    // PCHOST_TERMINAL: how the terminal host draws. Auto: what the terminal
    // is known to take (TERM, COLORTERM and the protocols' own variables);
    // else character cells, sixel graphics, or kitty's or iTerm2's images.
    enum class TerminalMode { Auto, Symbols, Sixel, Kitty, Iterm } terminal_mode = TerminalMode::Auto;
    // PCHOST_CAPTURE=shown: the screenshots (Ctrl+F5, PCHOST_SCREENSHOT) as
    // the screen is shown, at 4:3, where their format makes such pictures;
    // screen (the default): the screen's own 320 x 200 pixels.
    bool shown_captures = false;
};

// Reads the settings through `env` (getenv's contract). On a bad setting,
// returns false with one line naming the variable and what is wrong.
using EnvReader = const char* (*)(const char* name);
bool ReadSettings(EnvReader env, Settings& out, std::string& error);

// Checks the names of `environment` (environ's contract): a variable that
// begins with PCHOST_ and is no setting gives false with one line naming it
// and the nearest setting's name.
bool CheckSettingNames(const char* const* environment, std::string& error);

// Checks each path of the settings as it will be written: the recorders'
// (each through its own check, which may make folders, noted in `made`:
// nothing is left made when it fails), the trace in place, and no two
// outputs on one file; false with one line if a path cannot serve.
bool CheckPaths(const Settings& s, std::vector<std::string>& made, std::string& error);
// Removes the folders CheckPaths made, should the run not start after all.
void RemoveFolders(std::vector<std::string>& made);

}  // namespace pc
