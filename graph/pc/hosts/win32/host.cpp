// The Windows window host: the PC model shown in a window at 4:3 through an
// 8-bit DIB whose colour table is the DAC, the speaker as a waveOut square
// wave, keys from the window's keyboard.
//
// Two threads, as in the Linux window. The program's thread runs the
// program and the PC model, and of this host only: frame() copies the
// frame's picture and the DAC for the window's thread (no waiting:
// present/frames.hpp), delay sleeps to an absolute deadline on a
// high-resolution waitable timer (os/clock), and poll, wait_input and the end
// of each pause take the keys the window's thread queued and put them into
// the PC's key queue, so the PC model only ever runs on this thread. The
// window's thread (window.cpp) owns the window, its messages and the
// drawing, so no drawing, however long, lengthens a pause.
#include <chrono>
#include <cstring>
#include <memory>

#include "graph/pc/core/host.hpp"
#include "graph/pc/os/clock.hpp"
#include "graph/pc/hosts/win32/win32.hpp"
#include "graph/pc/present/pace.hpp"
#include "graph/pc/present/present.hpp"
#include "graph/pc/present/text_keys.hpp"

namespace pc {

Win32State win;

void ResetWin32ForTest()
{
    if (win.thread.joinable()) win.thread.detach();
    if (win.audio_thread.joinable()) win.audio_thread.detach();
    std::destroy_at(&win);
    std::construct_at(&win);
}

long long NowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

namespace {


std::string LossMessage() { return "the window went away (" + LostReason() + ")"; }

void EndIfLost()
{
    if (!WindowLost()) return;
    win.loss_reported = true;
    Fatal(LossMessage());
}

// Puts what the window's thread queued into the PC model.
void TakeInput()
{
    EndIfLost();
    win.inputs.Take(win.taken);
    for (const Input& in : win.taken) {
        switch (in.kind) {
        case Input::Key: QueueKey(in.ch, in.scan); break;
        case Input::Text: QueueText(in.text, QueueKey); break;
        case Input::Quit: RequestQuit(QuitWindow); break;
        case Input::Screenshot: CaptureScreenshot(); break;
        case Input::Record: ToggleCaptureRecording(); break;
        }
    }
    if (QuitRequested() && !win.hidden_for_quit) {
        win.hidden_for_quit = true;
        ShowScreen(false);  // the window goes at once; the program ends after its frame
    }
}

bool Open(const Settings& s, std::string& error)
{
    win.start_ns = NowNs();
    win.hidden_for_quit = win.closed = win.loss_reported = false;
    return StartWindow(s, error);
}

void ShowFrame(const Frame& frame)
{
    Picture& p = win.frames.Back();
    std::memcpy(p.pixels, frame.Pixels(), sizeof p.pixels);
    std::memcpy(p.dac, frame.dac, sizeof p.dac);
    win.frames.Publish();
    FramePublished();
}

void Mode(Byte mode, const Frame& screen)
{
    if (mode == GraphicsMode && !QuitRequested()) {
        ShowFrame(screen);
        ShowScreen(true);
    } else if (mode != GraphicsMode) {
        ShowScreen(false);
    }
}

void Sleep(std::chrono::milliseconds ms, Clock::time_point asked)
{
    Pause(win.pace, std::chrono::duration_cast<std::chrono::nanoseconds>(asked.time_since_epoch()).count(),
          std::chrono::nanoseconds(ms).count(), NowNs, [](long long request, long long) {
              EndIfLost();
              if (SleepUntil(Clock::time_point(std::chrono::nanoseconds(request))))
                  return TimerWake{TimerWake::Whole, NowNs()};
              return TimerWake{QuitRequested() ? TimerWake::Stop : TimerWake::Cut};  // Ctrl+C: ends after this frame
          });
    TakeInput();
}

void Poll() { TakeInput(); }

void WaitInput()
{
    win.inputs.Wait(std::chrono::milliseconds(10), [] { return WindowLost(); });
    TakeInput();
}

std::chrono::milliseconds Now() { return std::chrono::milliseconds((NowNs() - win.start_ns) / 1000000); }

void Close()
{
    if (win.closed) return;
    win.closed = true;
    StopWindow();
    if (!WindowLost()) return;
    if (!win.loss_reported) Say(LossMessage());
    EndAtOnceAfterExit();
}

}  // namespace

void PushInput(const Input& input)
{
    win.inputs.Push(input);
}

void WakeProgram()
{
    win.inputs.Wake();
}

extern const Host Win32Host = {
    .name = "win32",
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
    .reset = ResetWin32ForTest,
};

}  // namespace pc
