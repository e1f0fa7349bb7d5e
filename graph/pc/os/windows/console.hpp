// Windows: what the console gives the rest of os/windows/.
#pragma once

#include <windows.h>

namespace pc {

// An event set at each console event (Ctrl+C, Ctrl+Break, close), which
// ends SleepUntil early as a signal ends a sleep on Linux; null until
// CatchEndSignals.
HANDLE ConsoleEventArrived();

}  // namespace pc
