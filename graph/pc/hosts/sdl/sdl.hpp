// What the files of the window host share: the frames and keys that pass
// between the program's thread and the video thread, and each part's entry
// points. See window_host.cpp for who runs what.
#pragma once

#include <SDL.h>

#include <atomic>
#include <string>

#include "graph/pc/core/machine.hpp"
#include "graph/pc/core/settings.hpp"

namespace pc {

long long NowNs();  // the monotonic clock

// Runs f with standard error sent to /dev/null: the libraries below SDL
// (ALSA, Wayland, Mesa) print their own lines while SDL probes for a device,
// and SDL reports what matters through SDL_GetError anyway.
int Hushed(int (*f)(void*), void* arg = nullptr);

// --- frames: the program's thread to the video thread ------------------------

struct Picture {
    Byte pixels[ScreenWidth * ScreenHeight];
    DacTable dac;
};

// Three buffers, so that neither thread ever waits for the other: the
// program fills one and publishes it; the video thread takes the newest
// published one. A picture taken is always one whole frame.
class FrameExchange {
public:
    Picture& Back() { return buffers_[back_]; }
    void Publish() { back_ = middle_.exchange(back_ | Fresh, std::memory_order_acq_rel) & 3; }
    // True when a frame was published since the last take; Front() is then it.
    bool Take()
    {
        if (!(middle_.load(std::memory_order_relaxed) & Fresh)) return false;
        front_ = middle_.exchange(front_, std::memory_order_acq_rel) & 3;
        return true;
    }
    const Picture& Front() const { return buffers_[front_]; }

private:
    static constexpr unsigned Fresh = 4;
    Picture buffers_[3]{};
    std::atomic<unsigned> middle_{1};
    unsigned back_ = 0, front_ = 2;
};
extern FrameExchange frames;

// --- input: the video thread to the program's thread -------------------------

struct Input {
    enum Kind { Key, Text, Quit, Screenshot, Record } kind;
    Byte ch = 0, scan = 0;
    char text[32] = {};  // UTF-8, for Text
};
// Queues input for the program's thread, which takes it at its next call.
void PushInput(const Input& input);
// Wakes the program's thread if it waits for input (the display went away).
void WakeProgram();

// --- the video thread (window_video.cpp) -------------------------------------

// Starts the thread and waits until it has opened the window, or says why not.
bool StartVideo(const Settings& settings, std::string& error);
void ShowWindow(bool shown);
// Presents the newest frame now and waits until it is on the display.
void PresentNow();
// Closes the window and ends the thread; leaves a thread stuck in a lost
// display alone.
void StopVideo();
extern std::atomic<long long> presents;  // made so far

// --- the window's events (window_events.cpp), on the video thread ----------

struct WindowState {
    SDL_Window* window = nullptr;
    bool shown = false;   // mapped
    bool closed = false;  // the user closed it: never shown again
    bool redraw = false;  // the picture must be drawn again (exposed, resized)
};
void HandleEvent(const SDL_Event& e, WindowState& w);
void HideWindow(WindowState& w);

// --- the picture (window_picture.cpp), on the video thread -------------------

// Chooses how to draw into `window` (a texture for a hardware renderer, the
// window's own surface where OpenGL is drawn by the CPU); false with the reason.
bool OpenPicture(SDL_Window* window, bool integer, std::string& error);
void DrawPicture(SDL_Window* window, const Picture& picture);
void ClosePicture();

// --- the display (window_display.cpp), on the video thread -------------------

// Takes over what happens when the X server goes away or another client
// destroys `window`: the video thread then stops, and DisplayLost() says so.
void WatchDisplay(SDL_Window* window);
// Whether e says that the window is gone (the X window destroyed).
bool IsWindowGone(const SDL_Event& e);
// Any thread.
bool DisplayLost();
std::string LostReason();
// Marks the display lost (first reason kept) and wakes the program's thread.
void LoseDisplay(const char* reason);

// --- the speaker (window_speaker.cpp) ----------------------------------------

// On the video thread after the video: warns once and goes on without sound.
void OpenSpeaker();
void CloseSpeaker();
void SpeakerTone(unsigned hz);  // any thread; 0 for silence

// Tests only: the window host's state as at program start.
void ResetSdlForTest();

}  // namespace pc
