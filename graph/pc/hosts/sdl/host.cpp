// The window host: the PC model shown in an SDL2 window at 4:3, the speaker
// as an SDL audio square wave, keys from the window's keyboard.
//
// Two threads. The program's thread runs the program and the PC model, and
// of this host only: frame() copies the frame's picture and the DAC for the
// video thread (64,000 + 768 bytes, no waiting: sdl.hpp), delay sleeps to
// an absolute deadline, and poll, wait_input and the end of each pause take
// the keys that the video thread queued and put them into the PC's key
// queue, so the PC model only ever runs on this thread. The video thread
// (video.cpp) owns all of SDL's video once the program's thread has opened
// it: the window, its events, the presents. So no present, however long,
// ever lengthens a pause.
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
#include <cstring>
#include <memory>

#include "graph/pc/core/host.hpp"
#include "graph/pc/os/clock.hpp"
#include "graph/pc/present/text_keys.hpp"
#include "graph/pc/hosts/sdl/sdl.hpp"
#include "graph/pc/present/present.hpp"

namespace pc {

SdlState sdl;

void ResetSdlForTest()
{
    if (sdl.thread.joinable()) sdl.thread.detach();
    std::destroy_at(&sdl);
    std::construct_at(&sdl);
}

long long NowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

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


std::string LossMessage() { return "the display went away (" + LostReason() + ")"; }

void EndIfLost()
{
    if (!DisplayLost()) return;
    sdl.loss_reported = true;
    Fatal(LossMessage());
}

// Puts what the video thread queued into the PC model.
void TakeInput()
{
    EndIfLost();
    sdl.inputs.Take(sdl.taken);
    for (const Input& in : sdl.taken) {
        switch (in.kind) {
        case Input::Key: QueueKey(in.ch, in.scan); break;
        case Input::Text: QueueText(in.text, QueueKey); break;
        case Input::Quit: RequestQuit(QuitWindow); break;
        case Input::Screenshot: CaptureScreenshot(); break;
        case Input::Record: ToggleCaptureRecording(); break;
        }
    }
    if (QuitRequested() && !sdl.hidden_for_quit) {
        sdl.hidden_for_quit = true;
        ShowWindow(false);  // the window goes at once; the program ends after its frame
    }
}

bool Open(const Settings& s, std::string& error)
{
    sdl.start_ns = NowNs();
    sdl.hidden_for_quit = sdl.closed = false;
    return StartVideo(s, error);
}

void ShowFrame(const Frame& frame)
{
    Picture& p = sdl.frames.Back();
    std::memcpy(p.pixels, frame.Pixels(), sizeof p.pixels);
    std::memcpy(p.dac, frame.dac, sizeof p.dac);
    sdl.frames.Publish();
    if (sdl.idle.exchange(false)) WakeVideo();
}

void Mode(Byte mode, const Frame& screen)
{
    if (mode == GraphicsMode && !QuitRequested()) {
        ShowFrame(screen);
        ShowWindow(true);
    } else if (mode != GraphicsMode) {
        ShowWindow(false);
    }
}

void Sleep(std::chrono::milliseconds ms, Clock::time_point asked)
{
    const long long asked_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(asked.time_since_epoch()).count();
    const long long ms_ns = std::chrono::nanoseconds(ms).count();
    Pause(sdl.pace, asked_ns, ms_ns, NowNs, [](long long request, long long) {
        EndIfLost();
        if (SleepUntil(Clock::time_point(std::chrono::nanoseconds(request)))) return TimerWake{TimerWake::Whole, NowNs()};
        return TimerWake{QuitRequested() ? TimerWake::Stop : TimerWake::Cut};  // a signal: the program ends after this frame
    });
    TakeInput();
}

void Poll() { TakeInput(); }

void WaitInput()
{
    sdl.inputs.Wait(std::chrono::milliseconds(10), [] { return DisplayLost(); });
    TakeInput();
}

std::chrono::milliseconds Now() { return std::chrono::milliseconds((NowNs() - sdl.start_ns) / 1000000); }

void Close()
{
    if (sdl.closed) return;
    sdl.closed = true;
    StopVideo();
    if (!DisplayLost()) return;
    // The libraries' own exit code (the GL driver's) would call into the
    // dead connection, which the video thread holds: the run ends as soon as
    // the exit handler that called this has done its part.
    if (!sdl.loss_reported) Say(LossMessage());
    EndAtOnceAfterExit();
}

// A display to open a window on is named: the one SDL_VIDEODRIVER, DISPLAY
// or WAYLAND_DISPLAY names. Whether it answers only opening tells.
bool DisplayNamed()
{
    for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}

}  // namespace

void PushInput(const Input& input)
{
    sdl.inputs.Push(input);
}

void WakeProgram()
{
    sdl.inputs.Wake();
}

extern const Host SdlHost = {
    .name = "sdl",
    .summary = "a window, sound and keyboard",
    .real_time = true,
    .terminal_keys = false,
    .open = Open,
    .mode = Mode,
    .frame = ShowFrame,
    .present = PresentNow,
    .tone = SpeakerTone,
    .sleep = Sleep,
    .poll = Poll,
    .wait_input = WaitInput,
    .now = Now,
    .close = Close,
    .reset = ResetSdlForTest,
    .available = DisplayNamed,
};

}  // namespace pc
