// A skeleton of a new recorder, compiled in every build but registered in
// none: copy this folder to record/NAME/, fill in each entry, and add to
// graph/pc/CMakeLists.txt
//
//     pcgraph_recorder(NAME NameRecorder record/NAME/NAME.cpp)
//
// at the place in the order where it should be called. --help, the checks
// at start and the frames follow from that line. A new kind of file for the
// recorders there are (a picture or a movie format) is a Format instead
// (record/format.hpp, pcgraph_record_format). core/recorder.hpp holds the
// contract of every entry; a recorder includes nothing else of the core.
#include <string>
#include <vector>

#include "graph/pc/core/recorder.hpp"

namespace pc {
namespace {

// All of the recorder's mutable state, in one place, so that Reset can put it back.
struct TemplateState {
    bool active = false;  // set it while the recorder wants frames
    unsigned long frames = 0;
} state;

// Lines for a part of --help (the window's keys, the settings), each ending in "\n".
std::string Help(HelpPart part)
{
    (void)part;
    return "";
}

// As the settings are read: refuse a value this recorder cannot take.
bool CheckSettings(const Settings& settings, std::string& error)
{
    (void)settings, (void)error;
    return true;
}

// Before the run: check each target as it will be written, make the folders
// it needs (noted in `made`), and add each to `outputs` for the collision check.
bool CheckPaths(const Settings& settings, std::vector<Output>& outputs, std::vector<std::string>& made,
                std::string& error)
{
    (void)settings, (void)outputs, (void)made, (void)error;
    return true;
}

// The state for a run with these settings, nothing written yet.
void Reset(const Settings& settings)
{
    (void)settings;
    state = {};
}

// Every frame: frame.moment says which (Pause, Wait, Last, End). Write the
// picture now (it changes after the call); a failure ends the run with
// Fatal, or, when Exiting(), is said (Say) and gives false.
bool TakeFrame(const Frame& frame)
{
    if (FrameEnds(frame.moment)) ++state.frames;
    return true;
}

}  // namespace

extern const Recorder TemplateRecorder = {
    .name = "template",
    .help = Help,
    .check_settings = CheckSettings,
    .check_paths = CheckPaths,
    .reset = Reset,
    .active = &state.active,
    .frame = TakeFrame,
};

}  // namespace pc
