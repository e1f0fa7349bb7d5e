// The window host: the PC model shown in an SDL2 window at 4:3, the speaker
// as an SDL audio square wave, keys from the window's keyboard.
//
// Two threads, as every window host has them (hosts/window/program_side.hpp):
// the program's thread, and the video thread (video.cpp), which owns all
// of SDL's video once the program's thread has opened it: the window, its
// events, the presents.
//
// SDL's video from a thread other than the main one is fine on X11 and
// Wayland but not on macOS, where it must run on the main thread. A port
// would swap the roles, not the design: run the video thread's Main on the
// main thread and start the program's main on a second thread from there;
// the two only meet through FrameExchange, PushInput and the calls of
// video.cpp, which do not care which thread is the main one.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "graph/pc/core/host.hpp"
#include "graph/pc/os/clock.hpp"
#include "graph/pc/hosts/sdl/sdl.hpp"
#include "graph/pc/hosts/window/program_side.hpp"

namespace pc {

SdlState sdl;

void ResetSdlForTest()
{
    if (sdl.thread.joinable()) sdl.thread.detach();
    std::destroy_at(&sdl);
    std::construct_at(&sdl);
}

int Hushed(int (*f)(void*), void* arg)
{
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
    sdl.hushed_stderr.store(saved);
    const int result = f(arg);
    Unhush();
    return result;
}

void Unhush()
{
    const int saved = sdl.hushed_stderr.exchange(-1);
    if (saved < 0) return;
    dup2(saved, STDERR_FILENO);
    close(saved);
}

namespace {

// The video thread, as the program's thread sees it.
struct VideoThread {
    static bool Start(const Settings& s, std::string& error) { return StartVideo(s, error); }
    static void Stop() { StopVideo(); }
    static void Show(bool shown) { ShowWindow(shown); }
    static void Published()
    {
        if (sdl.idle.exchange(false)) WakeVideo();
    }
    static bool Lost() { return DisplayLost(); }
    static std::string LossMessage() { return "the display went away (" + LostReason() + ")"; }
};
using Side = WindowProgramSide<sdl, VideoThread>;

// A display to open a window on is named: the one SDL_VIDEODRIVER, DISPLAY
// or WAYLAND_DISPLAY names. Whether it answers only opening tells.
bool DisplayNamed()
{
    for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}

}  // namespace

void PushInput(const Input& input) { Side::Push(input); }

void WakeProgram() { Side::Wake(); }

extern const Host SdlHost = {
    .name = "sdl",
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
    .reset = ResetSdlForTest,
    .available = DisplayNamed,
};

}  // namespace pc
