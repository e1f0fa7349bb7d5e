// The PC model behind the services, as the hosts and the tests see it.
#pragma once

#include <cstddef>

#include "graph/pc/pc.hpp"
#include "graph/pc/core/settings.hpp"

namespace pc {

inline constexpr int ScreenWidth = 320;
inline constexpr int ScreenHeight = 200;
inline constexpr std::size_t KeyQueueSize = 15;  // as the PC's keyboard buffer
inline constexpr Byte TextMode = 0x03;
inline constexpr Byte GraphicsMode = 0x13;

// The adapter's colour registers: red, green, blue, 0..63 each.
using DacTable = Byte[256][3];

Byte VideoMode();
const DacTable& Dac();

// The picture of the screen as PCHOST_VIEW shows it now: 320 x 200 colour
// indexes, row after row. In the drawn view, every pixel drawn since the last
// frame ended, in the last colour other than 0 written to it, over display
// memory. Hosts take it when a frame ends (frame()) and show that, never
// display memory itself. Valid until the next call.
const Byte* FramePicture();

// Puts a key into the queue; false, and the key is dropped, when 15 are waiting.
// An extended key has ch 0 and its scan code.
bool QueueKey(Byte ch, Byte scan);
// The window was closed or a signal came: the program is asked to end as if a
// key had been pressed. Safe to call from a signal handler.
void RequestQuit(int reason);
inline constexpr int QuitWindow = -1;  // reason: the window was closed; else a signal number
bool QuitRequested();

// The window's capture keys, handled on the program's thread between its
// calls: a screenshot of the picture as shown, and a recording started or
// stopped, each in the current folder under a name that overwrites nothing.
// Each says in one line on standard error what it wrote.
void CaptureScreenshot();
void ToggleCaptureRecording();

// Ends the program with a message naming the cause: exit status 2.
[[noreturn]] void Fatal(const std::string& message);

// Tests only: back to the state at program start, with the given settings and
// the headless host, without opening anything.
void ResetForTest(const Settings& settings = {});

}  // namespace pc
