// hosts/sdl/: the window host, the only files compiled with SDL's headers.
// Like every back end, on the top floor: of the core it includes host.hpp
// only, and uses base/, os/ and present/ below it.
//
// What the files of the window host share: the frames and keys that pass
// between the program's thread and the video thread, and each part's entry
// points. See host.cpp for who runs what.
#pragma once

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "graph/pc/present/input_queue.hpp"
#include "graph/pc/base/screen.hpp"
#include "graph/pc/core/host.hpp"
#include "graph/pc/present/frames.hpp"
#include "graph/pc/present/pace.hpp"
#include "graph/pc/present/square_wave.hpp"

namespace pc {

// Runs f with standard error sent to /dev/null: the libraries below SDL
// (ALSA, Wayland, Mesa) print their own lines while SDL probes for a device,
// and SDL reports what matters through SDL_GetError anyway, which messages
// show through Quoted: its text may hold a value of the environment.
int Hushed(int (*f)(void*), void* arg = nullptr);
// Gives standard error back at once, should f never return (the display lost).
void Unhush();

// --- input: the video thread to the program's thread -------------------------

using Input = WindowInput;
// Queues input for the program's thread, which takes it at its next call.
void PushInput(const Input& input);
// Wakes the program's thread if it waits for input (the display went away).
void WakeProgram();

// --- the video thread (video.cpp) -------------------------------------

// Opens SDL's video, starts the thread and waits until it has made the
// window, or says why not.
bool StartVideo(const Settings& settings, std::string& error);
void ShowWindow(bool shown);
// Presents the newest frame now and waits until it is on the display.
void PresentNow();
// Closes the window and ends the thread; leaves a thread stuck in a lost
// display alone.
void StopVideo();

// --- the window's events (events.cpp), on the video thread ----------

struct WindowState {
    SDL_Window* window = nullptr;
    bool shown = false;   // mapped
    bool closed = false;  // the user closed it: never shown again
    bool redraw = false;  // the picture must be drawn again (exposed, resized)
};
void HandleEvent(const SDL_Event& e, WindowState& w);
void HideWindow(WindowState& w);
// Alt+Enter: full screen, or back to the window as it was.
void ToggleFullscreen(SDL_Window* window);

// --- the picture (picture.cpp), on the video thread -------------------

// Chooses how to draw into `window` (a texture for a hardware renderer, the
// window's own surface where OpenGL is drawn by the CPU); false with the reason.
bool OpenPicture(SDL_Window* window, bool integer, std::string& error);
void DrawPicture(SDL_Window* window, const Picture& picture);
void ClosePicture();

// --- the display (display.cpp), on the video thread -------------------

// Takes over what happens when the X server goes away, before anything
// opens a connection to it (SDL's video, the renderer, GL): the video thread
// then makes no further call, and DisplayLost() says so.
void WatchConnection();
// On the program's thread while it opens the connection (SDL_Init): runs
// f(arg); should the connection be lost inside it, the display's libraries
// are left where the loss met them, never to be called again, and -1 comes
// back at once.
int Escapable(int (*f)(void*), void* arg = nullptr);
// The video thread, first: a loss met on it parks it (see display.cpp).
void MarkVideoThread();
// Then, with a window made: a crash in the display's libraries once the
// connection is dead is a loss too.
void WatchDisplay(SDL_Window* window);
// And with the window as it stays (the renderer may make it again, for GL):
// another client destroying it is a loss.
void WatchWindow(SDL_Window* window);
// Before SDL closes the connection: crashes are not the display's any more.
void UnwatchDisplay();
// Whether a window manager runs, one that can make a window full screen.
bool HasWindowManager();
// Whether e says that the window is gone (the X window destroyed).
bool IsWindowGone(const SDL_Event& e);
// For its lifetime, no D-Bus session bus is started for the process (the
// libraries' autolaunch); the environment is given back at its end.
class SessionBusOff {
public:
    SessionBusOff();
    ~SessionBusOff();
    SessionBusOff(const SessionBusOff&) = delete;
    SessionBusOff& operator=(const SessionBusOff&) = delete;

private:
    bool set_ = false, was_empty_ = false;
};
// Any thread.
bool DisplayLost();
std::string LostReason();
// Marks the display lost (first reason kept) and wakes the program's thread.
void LoseDisplay(const char* reason);

// --- the speaker (speaker.cpp) ----------------------------------------

// On the video thread, once the window shows or a tone is asked, whichever
// comes first: warns once and goes on without sound.
void OpenSpeaker();
void CloseSpeaker();
void SpeakerTone(unsigned hz);  // any thread; 0 for silence
// On the video thread once the window shows: ends the audio subsystem when
// no device was opened.
void QuitUnusedAudio();

// --- the video thread (video.cpp) ----------------------------------------

// Any thread: the video thread looks at what changed (a frame after `idle`,
// a window to show, a present asked for, the stop).
void WakeVideo();

// --- all the host's state, one object --------------------------------------

struct SdlState {
    FrameExchange frames;
    std::atomic<long long> presents{0};  // made so far

    // host.cpp: input from the video thread, oldest first.
    InputQueue inputs;
    std::vector<Input> taken;  // what TakeInput took, kept for its capacity
    long long start_ns = 0;
    bool hidden_for_quit = false, closed = false, loss_reported = false;
    Pace pace = SystemPace;  // delay's pacing: the timer's usual lateness, the carry
    std::atomic<int> hushed_stderr{-1};  // standard error, while Hushed has it on /dev/null

    // video.cpp: between the threads, under `lock`.
    std::thread thread;
    bool integer_scale = false;
    std::mutex lock;
    std::condition_variable to_program;
    bool opened = false, open_done = false, finished = false;
    std::string open_error;
    bool want_shown = false, stop = false;
    long long present_asked = 0, present_done = 0;
    // The video thread waits in SDL for the window's events; the program's
    // thread wakes it with an event of this type (WakeVideo), and after a
    // frame only when it waits for one (`idle`).
    Uint32 wake_event = 0;
    std::atomic<bool> idle{false};
    // The video thread's own.
    WindowState w;
    long long interval = 1000000000LL / 60;
    bool covering = false;  // made to cover the display by hand (no window manager)
    SDL_Rect windowed{};    // where the window was before

    // picture.cpp: the texture path; none of these when the surface path is taken.
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::uint32_t argb[ScreenWidth * ScreenHeight];

    // display.cpp
    std::atomic<bool> lost{false};
    std::atomic_flag claimed = ATOMIC_FLAG_INIT;
    char reason[160] = {};
    char io_reason[160] = {};  // made before the connection is opened
    unsigned long x_window = 0;
    std::atomic<bool> opening{false};  // from the first connection until x_window is known
    void* x_display = nullptr;  // the Display SDL opened, once a window is made
    void* xcb_has_error = nullptr;  // xcb_connection_has_error
    void* x_connection = nullptr;   // the xcb connection under x_display

    // speaker.cpp: the wave keeps its phase across calls and changes of
    // pitch; its amplitude ramps over about 2 ms, so starts and stops do not click.
    SDL_AudioDeviceID audio = 0;
    bool audio_unused = false;  // the audio subsystem is up without a device
    bool speaker_tried = false;  // OpenSpeaker ran
    std::atomic<bool> speaker_asked{false};  // a tone was asked
    int sample_rate = 48000;
    std::atomic<unsigned> tone_hz{0};
    SquareWave wave;
};
extern SdlState sdl;

// Puts the host back as at program start, for the core's ResetForTest. No
// window may be open.
void ResetSdlForTest();

}  // namespace pc
