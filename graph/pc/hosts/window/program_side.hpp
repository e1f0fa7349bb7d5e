// hosts/window/: what the window hosts (hosts/sdl, hosts/win32) do on the
// program's thread, written once. On the top floor with them: of the core
// it includes host.hpp only.
//
// A window host has two threads. The program's thread runs the program and
// the PC model; of the host it only copies each frame for the window's
// thread (no waiting: present/frames.hpp), sleeps to an absolute deadline,
// and at poll, wait_input and the end of each pause puts the keys the
// window's thread queued into the PC's key queue, so the PC model only
// ever runs on this thread. The window's thread owns the window, its
// events and the drawing, so no drawing, however long, lengthens a pause.
#pragma once

#include <chrono>
#include <cstring>
#include <string>

#include "graph/pc/core/host.hpp"
#include "graph/pc/os/clock.hpp"
#include "graph/pc/present/frames.hpp"
#include "graph/pc/present/input_queue.hpp"
#include "graph/pc/present/pace.hpp"
#include "graph/pc/present/text_keys.hpp"

namespace pc {

// The host's entries on the program's thread, for a host whose state `S`
// has `frames` (FrameExchange), `inputs` (InputQueue), `taken`, `start_ns`,
// `hidden_for_quit`, `closed`, `loss_reported` and `pace`, and whose window
// thread `W` has:
//   static bool Start(const Settings&, std::string& error);  // the window open, or why not
//   static void Stop();
//   static void Show(bool shown);
//   static void Published();  // a frame was published in S.frames
//   static bool Lost();       // the window or its display went away (any thread)
//   static std::string LossMessage();
template <auto& S, class W>
struct WindowProgramSide {
    static void EndIfLost()
    {
        if (!W::Lost()) return;
        S.loss_reported = true;
        Fatal(W::LossMessage());
    }

    // Puts what the window's thread queued into the PC model.
    static void TakeInput()
    {
        EndIfLost();
        S.inputs.Take(S.taken);
        for (const WindowInput& in : S.taken) {
            switch (in.kind) {
            case WindowInput::Key: QueueKey(in.ch, in.scan); break;
            case WindowInput::Text: QueueText(in.text, QueueKey); break;
            case WindowInput::Quit: RequestQuit(QuitWindow); break;
            case WindowInput::Screenshot: CaptureScreenshot(); break;
            case WindowInput::Record: ToggleCaptureRecording(); break;
            }
        }
        if (QuitRequested() && !S.hidden_for_quit) {
            S.hidden_for_quit = true;
            W::Show(false);  // the window goes at once; the program ends after its frame
        }
    }

    static bool Open(const Settings& s, std::string& error)
    {
        S.start_ns = NowNs();
        S.hidden_for_quit = S.closed = S.loss_reported = false;
        return W::Start(s, error);
    }

    static void ShowFrame(const Frame& frame)
    {
        Picture& p = S.frames.Back();
        std::memcpy(p.pixels, frame.Pixels(), sizeof p.pixels);
        std::memcpy(p.dac, frame.dac, sizeof p.dac);
        S.frames.Publish();
        W::Published();
    }

    static void Mode(Byte mode, const Frame& screen)
    {
        if (mode == GraphicsMode && !QuitRequested()) {
            ShowFrame(screen);
            W::Show(true);
        } else if (mode != GraphicsMode) {
            W::Show(false);
        }
    }

    static void Sleep(std::chrono::milliseconds ms, Clock::time_point asked)
    {
        Pause(S.pace, ClockNs(asked),
              std::chrono::nanoseconds(ms).count(), NowNs, [](long long request, long long) {
                  EndIfLost();
                  if (SleepUntil(Clock::time_point(std::chrono::nanoseconds(request))))
                      return TimerWake{TimerWake::Whole, NowNs()};
                  // A signal: the program ends after this frame.
                  return TimerWake{QuitRequested() ? TimerWake::Stop : TimerWake::Cut};
              });
        TakeInput();
    }

    static void Poll() { TakeInput(); }

    static void WaitInput()
    {
        S.inputs.Wait(std::chrono::milliseconds(10), [] { return W::Lost(); });
        TakeInput();
    }

    static std::chrono::milliseconds Now() { return std::chrono::milliseconds((NowNs() - S.start_ns) / 1000000); }

    static void Close()
    {
        if (S.closed) return;
        S.closed = true;
        W::Stop();
        if (!W::Lost()) return;
        // The libraries' own exit code (a GL driver's, say) would call into
        // the dead connection, which the window's thread holds: the run ends
        // as soon as the exit handler that called this has done its part.
        if (!S.loss_reported) Say(W::LossMessage());
        EndAtOnceAfterExit();
    }

    // From the window's thread: input for the program's thread, which takes
    // it at its next call; a wake for a program that waits for input.
    static void Push(const WindowInput& input) { S.inputs.Push(input); }
    static void Wake() { S.inputs.Wake(); }
};

}  // namespace pc
