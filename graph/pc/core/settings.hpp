// The host settings, read once from the environment at start.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "math/types.hpp"

namespace pc {

struct ScriptedKey {
    unsigned long after_delay;  // enters the queue when this delay call (from 1) returns
    Byte ch;                    // character code; 0 for an extended key
    Byte scan;                  // scan code of an extended key
};

struct Settings {
    std::string host;                    // PCHOST: a host of the registry; empty: the default
    bool keys_scripted = false;          // PCHOST_KEYS was given
    std::vector<ScriptedKey> keys;       // in the order they enter the queue
    std::string record_dir;              // PCHOST_RECORD=DIR: a PNG per pause
    std::string record_gif;              // PCHOST_RECORD=FILE.gif: one animated GIF
    std::string screenshot;              // PCHOST_SCREENSHOT: FILE.png or FILE.gif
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
    // PCHOST_CAPTURE=shown: the PNG screenshots (Ctrl+F5, PCHOST_SCREENSHOT)
    // as the screen is shown, 1600 x 1200 (4:3, each pixel 5 x 6); screen
    // (the default): 320 x 200, the screen's own pixels.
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

// Checks each path of the settings as it will be written: pictures through
// a temporary file in the target's folder (made and removed again here),
// the trace in place. Makes the record folder and its missing parents,
// noting in `made` what it made (nothing is left made when it fails); false
// with one line if a path cannot serve.
bool CheckPaths(const Settings& s, std::vector<std::string>& made, std::string& error);
// Removes the folders CheckPaths made, should the run not start after all.
void RemoveFolders(std::vector<std::string>& made);

// Whether a picture's file name asks for a GIF: it ends in .gif, in any case.
bool GifName(std::string_view path);

// A setting's value as an error shows it: quoted, control characters
// escaped (\n, \x1b, the C1 ones as \xc2\x9b), bytes that are not UTF-8 as
// \x80, cut to 60 bytes (never inside a character) with "..." after.
std::string Quoted(std::string_view value);

}  // namespace pc
