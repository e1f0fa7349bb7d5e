// A skeleton of a new back end, compiled in every build but registered in
// none: copy this folder to hosts/NAME/, fill in each entry, and add to
// graph/pc/CMakeLists.txt
//
//     pcgraph_host(NAME NameHost hosts/NAME/NAME.cpp)
//
// (before headless, so that it is the default where it is built), with
// target_link_libraries(pc_host_NAME PRIVATE ...) for its toolkit. The
// registry, PCHOST=NAME, the list of hosts in messages and --help follow
// from that line. graph/pc/core/host.hpp holds the contract of every entry;
// this file includes nothing else of the core (os/ and present/ below it
// are there for every back end).
#include <chrono>
#include <string>

#include "graph/pc/core/host.hpp"

namespace pc {
namespace {

// All of the host's mutable state, in one place, so that Reset can put it back.
struct TemplateState {
    Clock::time_point opened{};
} state;

// Settings are read and checked; nothing is open yet. Refuse with one line
// (cause and way out) if the host cannot serve, leaving nothing open.
bool Open(const Settings& settings, std::string& error)
{
    (void)settings;
    state.opened = Clock::now();
    error = "the template host serves nothing; run with PCHOST=headless";
    return false;
}

// GraphicsMode: show the screen (`screen` as it stands); TextMode: hide it.
void Mode(Byte mode, const Frame& screen) { (void)mode, (void)screen; }

// Copy frame.Pixels() (320 x 200 colour indexes) and frame.dac (256 x RGB,
// 0..63) now; show them at the display's rate.
void ShowFrame(const Frame& frame) { (void)frame; }

// Show the last frame at once (benchmarks measure it).
void Present() {}

// hz 0: silence; else a square wave of hz.
void Tone(unsigned hz) { (void)hz; }

// Return at asked + ms (real time) and meanwhile keep the host alive: take
// input (QueueKey, RequestQuit(QuitWindow)). Return early on QuitRequested().
void Sleep(std::chrono::milliseconds ms, Clock::time_point asked) { (void)ms, (void)asked; }

// Queue what was typed since the last call; never wait.
void Poll() {}

// Wait for input, at most 100 ms, then Poll.
void WaitInput() {}

// Milliseconds since Open: the trace's and the GIF's clock.
std::chrono::milliseconds Now()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - state.opened);
}

// From the exit handler, once: release everything Open took.
void Close() {}

// Tests only: the state as at program start.
void Reset() { state = {}; }

}  // namespace

extern const Host TemplateHost = {
    .name = "template",
    .summary = "a skeleton of a host",
    .real_time = true,       // delay waits on the clock
    .terminal_keys = false,  // keys come from the host itself, not the terminal
    .open = Open,
    .mode = Mode,
    .frame = ShowFrame,
    .present = Present,
    .tone = Tone,
    .sleep = Sleep,
    .poll = Poll,
    .wait_input = WaitInput,
    .now = Now,
    .close = Close,
    .reset = Reset,
    .available = nullptr,  // taken when named or the default
};

}  // namespace pc
