// The contract of a recorder, and all that a recorder includes of the core.
//
// A recorder turns the finished frames into files: the pictures of a
// folder, a recording as the run goes, the screenshot, the window's capture
// keys. Each is one `Recorder` table in its own folder under record/, with
// its state, its names, its help and its checks; its line in
// graph/pc/CMakeLists.txt (pcgraph_recorder) puts it into the registry. The
// core asks it nothing but what this table says, and names no kind of
// picture. record/template/ is a commented skeleton of a new one.
//
// Every entry is called on the program's thread, one recorder after another
// in the registry's order.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "graph/pc/core/frame.hpp"
#include "graph/pc/core/settings.hpp"

namespace pc {

// A file or a folder a recorder writes, for the check at start that no two
// settings name one file.
struct Output {
    const char* setting;  // "PCHOST_RECORD"
    std::string path;     // the file; or the folder whose names `ours` accepts
    bool (*ours)(std::string_view name) = nullptr;  // a folder's: the names written in it
    const char* what = nullptr;                       // and what one of them is: "a frame"
};

// The parts of --help a recorder adds lines to: the window's keys, the
// settings that name its files (after PCHOST_KEYS), and those of how its
// pictures are made (after PCHOST_VIEW).
enum class HelpPart { Keys, Outputs, Pictures };

struct Recorder {
    const char* name;
    // Its lines in that part of --help, each ending in "\n" ("" for none).
    std::string (*help)(HelpPart part);

    // As the settings are read: false with one line when a value of its
    // settings is not one it takes (nullptr: it takes any).
    bool (*check_settings)(const Settings& settings, std::string& error);
    // Before the run starts: checks the targets the settings give it as they
    // will be written, makes the folders it needs (noting each in `made`),
    // and adds them to `outputs`. False with one line if one cannot serve.
    bool (*check_paths)(const Settings& settings, std::vector<Output>& outputs, std::vector<std::string>& made,
                        std::string& error);
    // The state for a run with these settings, nothing written yet (at start,
    // and for tests).
    void (*reset)(const Settings& settings);
    // Whether it wants the frames now: its own flag, which the core reads at
    // each frame, so that an idle recorder costs nothing. An idle one still
    // gets a frame that brings the window's capture keys.
    const bool* active;
    // Every frame while active, at every moment (frame.hpp). A failure of what the
    // settings asked for ends the run (Fatal), or, while the program exits
    // (Exiting), is said and gives false.
    bool (*frame)(const Frame& frame);
};

// The recorders of this build, in the order they are called (the registry,
// generated from graph/pc/CMakeLists.txt).
std::span<const Recorder* const> Recorders();

// The exit handler is running: a recorder says its failures, as Fatal can
// end the run no more.
bool Exiting();

}  // namespace pc
