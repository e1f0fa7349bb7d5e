// The host settings, read once from the environment at start.
#pragma once

#include <string>
#include <vector>

#include "math/types.hpp"

namespace pc {

struct ScriptedKey {
    unsigned long after_delay;  // enters the queue when this delay call (from 1) returns
    Byte ch;                    // character code; 0 for an extended key
    Byte scan;                  // scan code of an extended key
};

struct Settings {
    enum class Host { Window, Headless } host = Host::Window;
    bool keys_scripted = false;          // PCHOST_KEYS was given (possibly empty)
    std::vector<ScriptedKey> keys;       // in the order they enter the queue
    std::string record_dir;              // PCHOST_RECORD
    std::string screenshot;              // PCHOST_SCREENSHOT
    std::string trace;                   // PCHOST_TRACE
    bool realtime = false;               // PCHOST_REALTIME=1
    bool integer_scale = false;          // PCHOST_SCALE=integer
    // PCHOST_VIEW: what a picture of the screen shows. Drawn: every pixel the
    // frame drew, over display memory, as a monitor showed it while the frame
    // was being drawn. Memory: display memory at the frame's end only.
    enum class View { Drawn, Memory } view = View::Drawn;
};

// Reads the settings through `env` (getenv's contract). On a bad setting,
// returns false with one line naming the variable and what is wrong.
using EnvReader = const char* (*)(const char* name);
bool ReadSettings(EnvReader env, Settings& out, std::string& error);

// Checks that the paths of the settings can be written, creating the record
// folder if it is missing, without writing any file; false with one line if not.
bool CheckPaths(const Settings& s, std::string& error);

}  // namespace pc
