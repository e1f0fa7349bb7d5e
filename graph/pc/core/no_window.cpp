// The window host of a build without SDL2: it refuses to open.
#include "graph/pc/core/host.hpp"

namespace pc {
namespace {

bool Open(const Settings&, std::string& error)
{
    error = "this build has no window host (built without SDL2); run with PCHOST=headless";
    return false;
}
void Mode(Byte) {}
void Frame() {}
void Tone(unsigned) {}
void Sleep(unsigned, long long) {}
void Poll() {}
void WaitInput() {}
bool HasKeyboard() { return false; }
std::uint64_t NowMs() { return 0; }
void Close() {}

}  // namespace

const Host WindowHost = {"none", Open, Mode, Frame, Frame, Tone, Sleep, Poll, WaitInput, HasKeyboard, NowMs, Close};

}  // namespace pc
