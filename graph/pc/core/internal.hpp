// What the parts of the host layer share among themselves.
#pragma once

#include <cstdint>
#include <string>

#include "graph/pc/core/host.hpp"
#include "graph/pc/core/machine.hpp"

namespace pc {

// Starts the layer on the first service call if the program did not.
void EnsureStarted();
const Host& ActiveHost();
// The host's clock in milliseconds since it opened: the trace's and the frames' time.
std::uint64_t HostMs();
// Hands the finished frame at `moment` to the host (a Pause or a Wait) and
// to every recorder (view.cpp); at a Pause or a Wait the drawn view then
// starts afresh. False when a recorder failed while the program exits.
bool HandFrame(Moment moment);
// Graphics end (or the program exits during them): the last picture, then
// the end of what records. The run is asked to end (a signal, the window
// closed): only the end, so that nothing finished is lost to a second signal
// while the program takes its last steps.
bool GraphicsEnd();
void QuitAsked();

// The interrupt 10h functions (video.cpp).
void SetVideoMode(Byte al);

}  // namespace pc
