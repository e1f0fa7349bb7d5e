// The contract of a back end, and all that a back end includes of the core.
//
// The core (services.cpp and its neighbours) keeps the PC model: display
// memory, DAC, key queue, speaker state, clock, trace, scripted keys; the
// recorders (recorder.hpp) write the files. A host only shows the finished
// frames and feeds the model, so every host behaves the same. A host is one
// `Host` table in its own folder under hosts/ and its line in
// graph/pc/CMakeLists.txt (pcgraph_host), which puts it into the registry;
// the core asks it nothing but what this table says. hosts/template/ is a
// commented skeleton of a new one, compiled in every build.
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

#include "graph/pc/core/frame.hpp"
#include "graph/pc/core/setting_table.hpp"  // for a host that reads its page's address
#include "graph/pc/core/settings.hpp"
#include "graph/pc/os/clock.hpp"
#include "graph/pc/os/handle.hpp"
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
    // The adapter switched to `mode`: GraphicsMode or TextMode; `screen` is
    // the picture as the switch leaves it (a Wait frame, to show at once).
    void (*mode)(Byte mode, const Frame& screen);
    // A whole frame stands: the program has drawn it and waits (a Pause or
    // a Wait). The host copies the frame's pixels and DAC now (both change
    // as soon as it returns) and shows them when it can.
    void (*frame)(const Frame& frame);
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
    // The host's clock since open: the trace's and the frames' time.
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

// What a host may call, besides frame.hpp's Say and Fatal.

// Puts a key into the queue; false, and the key is dropped, when 15 are waiting.
// An extended key has ch 0 and its scan code.
bool QueueKey(Byte ch, Byte scan);
// The window was closed or a signal came: the program is asked to end as if a
// key had been pressed. Safe to call from a signal handler.
void RequestQuit(int reason);
inline constexpr int QuitWindow = -1;  // reason: the window was closed; else a signal number
bool QuitRequested();

// The window's capture keys, handled on the program's thread between its
// calls: a screenshot of the picture as shown, and a recording started or
// stopped, each in the current folder under a name that overwrites nothing.
// Each says in one line on standard error what it wrote.
void CaptureScreenshot();
void ToggleCaptureRecording();

// The keys typed at the terminal, for a host whose keys come from there
// (terminal_keys): standard input put in raw mode (no echo, no line
// editing, Ctrl+C as a key; false when it is not a terminal), the keys
// typed so far queued without waiting, a wait of up to timeout_ms for
// typing, and standard input's mode and the text attributes restored
// (async-signal-safe).
// With `interrupt`, Ctrl+C is SIGINT (and there is no quit or suspend key).
// A host that took the terminal's screen over (the alternate screen, the
// cursor hidden) names what it draws on, and none once it gave it back:
// TerminalRestore then gives it back too (a picture's sequence cut short
// ended, the attributes reset, the cursor shown, the main screen).
bool TerminalOpenKeys(bool interrupt = false);
void TerminalPollKeys();
void TerminalWaitKeys(int timeout_ms);
void TerminalHoldScreen(Handle screen);
void TerminalRestore();

// A line of the host's own in the trace, "<ms> <text>", when PCHOST_TRACE is set.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The DAC as it stands (a page that reads it live); a frame has its own.
const DacTable& Dac();

// The run asked for real time: the host's trait, PCHOST_REALTIME=1, or keys
// typed at the terminal.
bool RealTime();

}  // namespace pc
