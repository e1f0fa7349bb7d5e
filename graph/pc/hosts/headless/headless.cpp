// The headless host: no window and no sound. Time is virtual, so a run goes
// as fast as the machine allows, unless PCHOST_REALTIME=1 makes delay sleep.
// Keys come from PCHOST_KEYS, or else from the terminal.
#include <cerrno>
#include <ctime>

#include "graph/pc/core/host.hpp"
#include "graph/pc/core/model.hpp"
#include "graph/pc/core/terminal.hpp"

namespace pc {
namespace {

bool realtime = false;
bool terminal_keys = false;

bool Open(const Settings& s, std::string& error)
{
    model.virtual_ms = 0;
    realtime = s.realtime;
    terminal_keys = false;
    if (!s.keys_scripted) {
        terminal_keys = TerminalOpenKeys();
        if (!terminal_keys) {
            error = "the headless host cannot read the terminal's keys; script them with PCHOST_KEYS";
            return false;
        }
    }
    return true;
}

void Mode(Byte) {}
void Frame() {}
void Tone(unsigned) {}

void Sleep(unsigned ms, long long asked_ns)
{
    model.virtual_ms += ms;
    if (!realtime) return;
    const long long end = asked_ns + (long long)ms * 1000000LL;
    const timespec deadline{time_t(end / 1000000000LL), long(end % 1000000000LL)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

void Poll()
{
    if (terminal_keys) TerminalPollKeys();
}

void WaitInput()
{
    if (terminal_keys) TerminalWaitKeys(100);
}

bool HasKeyboard() { return terminal_keys; }
std::uint64_t NowMs() { return model.virtual_ms; }
void Close() { TerminalRestore(); }

}  // namespace

const Host HeadlessHost = {"headless", Open, Mode, Frame, Frame, Tone, Sleep, Poll, WaitInput, HasKeyboard, NowMs, Close};

}  // namespace pc
