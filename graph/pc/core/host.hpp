// The contract of a back end, and all that a back end includes of the core.
//
// The core (services.cpp and its neighbours) keeps the PC model: display
// memory, DAC, key queue, speaker state, clock, trace, recordings, scripted
// keys. A host only shows the model and feeds it, so every host behaves the
// same. A host is one `Host` table in its own folder under hosts/, its target
// in graph/pc/CMakeLists.txt and its line in the registry there; the
// core asks it nothing but what this table says. hosts/template/ is a
// commented skeleton of a new one.
//
// Threads: every entry is called on the program's thread, from inside a PC
// service the program called (or from the exit handler: close), never from a
// signal handler. A host that runs threads of its own talks to the core only
// through QueueKey and RequestQuit, on the program's thread, and Fatal.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "graph/pc/core/machine.hpp"
#include "graph/pc/core/settings.hpp"
#include "graph/pc/os/clock.hpp"
#include "math/types.hpp"

namespace pc {

struct Host {
    // PCHOST's value for it, and one line for --help and the list of hosts.
    const char* name;
    const char* summary;

    // Traits, which the core reads in place of asking which host runs.
    // real_time: delay waits on the wall clock, and the trace is written as
    // the run goes. Otherwise time is virtual (delay only counts its ms, the
    // run goes as fast as the machine allows), unless PCHOST_REALTIME=1 or a
    // person types the keys: then the core asks for real time (RealTime()).
    bool real_time;
    // terminal_keys: without PCHOST_KEYS the keys come from the terminal, so
    // standard input must be one. Otherwise the host has a keyboard of its
    // own (a window, a page) and always may give keys.
    bool terminal_keys;

    // Before the program runs, after the settings are read and checked.
    // False with one line in `error` (cause and way out) when the host
    // cannot serve this run; nothing is then left open.
    bool (*open)(const Settings& settings, std::string& error);
    // The adapter switched to `mode`: GraphicsMode or TextMode.
    void (*mode)(Byte mode);
    // A whole frame stands: the program has drawn it and waits. The host
    // takes FramePicture() and Dac() now (both change as soon as it returns)
    // and shows them when it can.
    void (*frame)();
    // Shows the last frame now, whatever the display's rate (for measuring).
    void (*present)();
    // The speaker: a square tone of hz, or silence for 0.
    void (*tone)(unsigned hz);
    // Returns at `asked + ms` of Clock (when the program asked for the pause,
    // so what the core does in the pause does not lengthen it), or at once
    // in virtual time; keeps the host alive meanwhile. May return early when
    // QuitRequested().
    void (*sleep)(std::chrono::milliseconds ms, Clock::time_point asked);
    // Feeds input that has arrived into the key queue (QueueKey), without
    // waiting; a closed window is RequestQuit(QuitWindow).
    void (*poll)();
    // Waits until input may have arrived, or a short while (at most 100 ms).
    void (*wait_input)();
    // The host's clock since open: the trace's and the GIF's time.
    std::chrono::milliseconds (*now)();
    // The program ends (from the exit handler): release the window, sound
    // and terminal. Called once, also when the run is refused after open.
    void (*close)();
    // Tests only (ResetForTest): the host's state back to as at program start,
    // with nothing open.
    void (*reset)();
    // Whether what the host shows on is there at all (a display, a terminal
    // on standard output), asked before open when PCHOST is unset; nullptr:
    // a host that is only taken when named. When the default host's says no,
    // the first later host whose says yes is taken in its place; when none
    // does, the default host opens and refuses as it would.
    bool (*available)();
};

// The hosts of this build, the default first (the registry, generated from
// graph/pc/CMakeLists.txt).
std::span<const Host* const> Hosts();
// The host named `name`; nullptr when this build has none of that name.
const Host* FindHost(std::string_view name);
// The host a run takes: the one PCHOST names, else the default or its stand-in.
const Host* ChooseHost(const Settings& settings);
// "sdl, headless": the names of this build's hosts, for messages.
std::string HostNames();

// The exit handler, once its own work is done, ends the process with
// status 2 at once, so that no library's exit code runs after it (a display
// library's, say, whose connection is dead).
void EndAtOnceAfterExit();

// One message on standard error, "pchost: TEXT" (values in it quoted).
void Say(const std::string& text);

// The run asked for real time: the host's trait, PCHOST_REALTIME=1, or keys
// typed at the terminal.
bool RealTime();

}  // namespace pc
