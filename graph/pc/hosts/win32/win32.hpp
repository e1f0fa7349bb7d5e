// hosts/win32/: the Windows window host, the only files compiled with the
// window and sound parts of <windows.h>. Like every back end, on the top
// floor: of the core it includes host.hpp only, and uses base/, os/ and
// present/ below it.
//
// What its files share: the frames and keys that pass between the program's
// thread and the window's thread, and each part's entry points. See host.cpp
// for who runs what.
#pragma once

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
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

// --- input: the window's thread to the program's thread --------------------

using Input = WindowInput;
// Queues input for the program's thread, which takes it at its next call.
void PushInput(const Input& input);
// Wakes the program's thread if it waits for input (the window went away).
void WakeProgram();

// --- keys (keys.cpp) ----------------------------------------------------------

enum class KeyAction {
    None,        // a modifier alone, or a key that gives a character (WM_CHAR)
    Key,         // a PC key: 0 and scan
    Fullscreen,  // Alt+Enter
    Screenshot,  // Ctrl+F5
    Record,      // Ctrl+Shift+F5 or Ctrl+Alt+F5
};
struct KeyPress {
    KeyAction action = KeyAction::None;
    Byte ch = 0, scan = 0;
};
// What a key pressed (a virtual-key code) means to the program. Characters,
// control characters included, come as WM_CHAR instead, in the keyboard's layout.
KeyPress MapKeyDown(unsigned virtual_key, bool ctrl, bool alt, bool shift);
// The PC's character code of one UTF-16 unit of WM_CHAR: control codes as
// they are, the rest through code page 437; 0 when it has none.
Byte MapChar(unsigned code_unit);

// --- the window's thread (window.cpp) ----------------------------------------

// Starts the thread and waits until it has made the window, or says why not.
bool StartWindow(const Settings& settings, std::string& error);
void ShowScreen(bool shown);
// Wakes the window's thread: a frame was published.
void FramePublished();
// Presents the newest frame now and waits until it is drawn.
void PresentNow();
// Destroys the window and ends the thread.
void StopWindow();
bool WindowLost();  // any thread
std::string LostReason();

// --- the speaker (speaker.cpp) -----------------------------------------------

// Warns once and goes on without sound when there is no audio device.
void OpenSpeaker();
void CloseSpeaker();
void SpeakerTone(unsigned hz);  // any thread; 0 for silence

// --- all the host's state, one object ---------------------------------------

struct Win32State {
    FrameExchange frames;
    std::atomic<long long> presents{0};

    // host.cpp: input from the window's thread, oldest first.
    InputQueue inputs;
    std::vector<Input> taken;  // what TakeInput took, kept for its capacity
    long long start_ns = 0;
    bool hidden_for_quit = false, closed = false, loss_reported = false;
    Pace pace = SystemPace;  // delay's pacing: the timer's usual lateness, the carry

    // window.cpp: between the threads, under `lock`; `wake` rouses the window's thread.
    std::thread thread;
    HANDLE wake = nullptr;
    std::mutex lock;
    std::condition_variable to_program;
    bool open_done = false, opened = false, finished = false, want_shown = false, stop = false;
    std::string open_error;
    long long present_asked = 0, present_done = 0;
    std::atomic<bool> lost{false};
    char reason[160] = {};
    // The window's thread's own.
    HWND window = nullptr;
    bool integer_scale = false, shown = false, closed_by_user = false, redraw = false, destroying = false;
    long long interval = 1000000000LL / 60;
    bool fullscreen = false;
    LONG_PTR windowed_style = 0;
    WINDOWPLACEMENT windowed{};

    // speaker.cpp: the wave keeps its phase across buffers and changes of
    // pitch; its amplitude ramps over about 2 ms, so starts and stops do not click.
    HWAVEOUT audio = nullptr;
    HANDLE audio_event = nullptr;
    std::thread audio_thread;
    std::atomic<bool> audio_stop{false};
    std::atomic<unsigned> tone_hz{0};
    SquareWave wave;
};
extern Win32State win;

// Puts the host back as at program start, for the core's ResetForTest.
void ResetWin32ForTest();

}  // namespace pc
