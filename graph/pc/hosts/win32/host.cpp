// The Windows window host: the PC model shown in a window at 4:3 through an
// 8-bit DIB whose colour table is the DAC, the speaker as a waveOut square
// wave, keys from the window's keyboard.
//
// Two threads, as every window host has them (hosts/window/program_side.hpp):
// the program's thread, whose pauses end on a high-resolution waitable timer
// (os/clock), and the window's thread (window.cpp), which owns the window,
// its messages and the drawing.
#include <chrono>
#include <memory>

#include "graph/pc/core/host.hpp"
#include "graph/pc/os/clock.hpp"
#include "graph/pc/hosts/win32/win32.hpp"
#include "graph/pc/hosts/window/program_side.hpp"

namespace pc {

Win32State win;

void ResetWin32ForTest()
{
    if (win.thread.joinable()) win.thread.detach();
    if (win.audio_thread.joinable()) win.audio_thread.detach();
    std::destroy_at(&win);
    std::construct_at(&win);
}

namespace {

// The window's thread, as the program's thread sees it.
struct WindowThread {
    static bool Start(const Settings& s, std::string& error) { return StartWindow(s, error); }
    static void Stop() { StopWindow(); }
    static void Show(bool shown) { ShowScreen(shown); }
    static void Published() { FramePublished(); }
    static bool Lost() { return WindowLost(); }
    static std::string LossMessage() { return "the window went away (" + LostReason() + ")"; }
};
using Side = WindowProgramSide<win, WindowThread>;

}  // namespace

void PushInput(const Input& input) { Side::Push(input); }

void WakeProgram() { Side::Wake(); }

extern const Host Win32Host = {
    .name = "win32",
    .summary = "a window, sound and keyboard",
    .real_time = true,
    .terminal_keys = false,
    .open = Side::Open,
    .mode = Side::Mode,
    .frame = Side::ShowFrame,
    .present = PresentNow,
    .tone = SpeakerTone,
    .sleep = Side::Sleep,
    .poll = Side::Poll,
    .wait_input = Side::WaitInput,
    .now = Side::Now,
    .close = Side::Close,
    .reset = ResetWin32ForTest,
};

}  // namespace pc
