// A file the system holds open for the layer. Only os/ makes one or looks
// inside it (on a POSIX system, a descriptor), so nothing above os/ passes
// the system's own numbers around.
#pragma once

#include <cstdint>

namespace pc {

struct Handle {
    std::intptr_t raw = -1;  // -1: nothing open
    bool IsOpen() const { return raw != -1; }
};

}  // namespace pc
