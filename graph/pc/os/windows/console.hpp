// Windows: the console's events (Ctrl+C, Ctrl+Break, close) and keys.
#pragma once

#include <windows.h>

#include "math/types.hpp"

namespace pc {

// An event, set at each console event, that ends SleepUntil early; null
// before CatchQuitSignals.
HANDLE ConsoleEventArrived();

// The PC's scan code of an extended key (the cursor, editing and function
// keys), by its virtual-key code; 0 for any other key.
Byte ScanOfVirtualKey(unsigned virtual_key);
// The PC's character code of one UTF-16 unit typed: control codes as they
// are, the rest through code page 437; 0 when it has none.
Byte CharOfUnit(unsigned code_unit);

}  // namespace pc
