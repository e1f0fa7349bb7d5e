// Windows: what the console gives the rest of os/windows/ and the window host.
#pragma once

#include <windows.h>

#include "math/types.hpp"

namespace pc {

// An event set at each console event (Ctrl+C, Ctrl+Break, close), which
// ends SleepUntil early as a signal ends a sleep on Linux; null until
// CatchEndSignals.
HANDLE ConsoleEventArrived();

// The PC's scan code of an extended key (the cursor, editing and function
// keys), by its virtual-key code; 0 for any other key.
Byte ScanOfVirtualKey(unsigned virtual_key);
// The PC's character code of one UTF-16 unit typed: control codes as they
// are, the rest through code page 437; 0 when it has none.
Byte CharOfUnit(unsigned code_unit);

}  // namespace pc
