// The PC model behind the services, as the core and the tests see it.
#pragma once

#include <cstddef>

#include "graph/pc/base/screen.hpp"
#include "graph/pc/core/host.hpp"
#include "graph/pc/pc.hpp"

namespace pc {

inline constexpr std::size_t KeyQueueSize = 15;  // as the PC's keyboard buffer

Byte VideoMode();

// The picture of the screen as PCHOST_VIEW shows it now: 320 x 200 colour
// indexes, row after row. In the drawn view, every pixel drawn since the last
// frame ended, in the last colour other than 0 written to it, over display
// memory. The frames handed out (frame.hpp) hold it. Valid until the next call.
const Byte* FramePicture();

// Tests only: back to the state at program start, with the given settings and
// the headless host, without opening anything.
void ResetForTest(const Settings& settings = {});

}  // namespace pc
