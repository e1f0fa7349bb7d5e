// The headless host: no window and no sound. Time is virtual, so a scripted
// run goes as fast as the machine allows; delay sleeps when PCHOST_REALTIME=1
// or when a person types the keys. Keys come from PCHOST_KEYS, or else from
// the terminal. A back end on the top floor: of the core it includes
// host.hpp only.
#include <chrono>

#include "graph/pc/core/host.hpp"
#include "graph/pc/os/clock.hpp"
#include "graph/pc/present/pace.hpp"

namespace pc {
namespace {

// The host's state, set by Open.
struct HeadlessState {
    bool realtime = false;
    bool terminal_keys = false;
    std::uint64_t virtual_ms = 0;  // the clock: the sum of the delays so far
    Pace pace = HeadlessPace;  // real time's pacing
} state;

bool Open(const Settings& s, std::string& error)
{
    state = {};
    if (!s.keys_scripted) {
        state.terminal_keys = TerminalOpenKeys();
        if (!state.terminal_keys) {
            error = "the headless host cannot read the terminal's keys; script them with PCHOST_KEYS";
            return false;
        }
    }
    state.realtime = RealTime();
    return true;
}

void Mode(Byte, const Frame&) {}
void ShowFrame(const Frame&) {}
void Present() {}
void Tone(unsigned) {}

void Sleep(std::chrono::milliseconds ms, Clock::time_point asked)
{
    state.virtual_ms += std::uint64_t(ms.count());
    if (!state.realtime) return;
    Pause(state.pace, ClockNs(asked),
          std::chrono::nanoseconds(ms).count(), NowNs, [](long long request, bool) {
              if (SleepUntil(Clock::time_point(std::chrono::nanoseconds(request)))) return TimerWake{TimerWake::Whole, NowNs()};
              return TimerWake{QuitRequested() ? TimerWake::Stop : TimerWake::Cut};
          });
}

void Poll()
{
    if (state.terminal_keys) TerminalPollKeys();
}

void WaitInput()
{
    if (state.terminal_keys) TerminalWaitKeys(100);
}

std::chrono::milliseconds Now() { return std::chrono::milliseconds(state.virtual_ms); }
void Close() { TerminalRestore(); }
void Reset() { state = {}; }

}  // namespace

extern const Host HeadlessHost = {
    .name = "headless",
    .summary = "no window, no sound, virtual time",
    .real_time = false,
    .terminal_keys = true,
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
