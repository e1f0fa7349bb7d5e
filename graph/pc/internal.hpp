// What the parts of the host layer share among themselves.
#pragma once

#include "graph/pc/host.hpp"
#include "graph/pc/machine.hpp"

namespace pc {

// Starts the layer on the first service call if the program did not.
void EnsureStarted();
const Host& ActiveHost();
// One trace line "<ms> <text>", when PCHOST_TRACE is set.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A frame ends: the host takes its picture, and the drawn view starts afresh.
void EndFrame();
// Writes PCHOST_SCREENSHOT from the picture as it stands, if set, once.
// A failure ends the run (Fatal), or, in the exit handler, is reported and
// gives false.
bool WriteScreenshot();

// The interrupt 10h functions (video.cpp).
void SetVideoMode(Byte al);

}  // namespace pc
