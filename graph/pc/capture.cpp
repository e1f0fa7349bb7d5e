// The window's capture keys.
#include <cstdio>

#include "graph/pc/machine.hpp"

namespace pc {

// Neither function captures anything: each prints a notice on standard error and returns, so the
// program carries on.
void CaptureScreenshot() { std::fprintf(stderr, "pchost: screenshots from the window are not available yet\n"); }
void ToggleCaptureRecording() { std::fprintf(stderr, "pchost: recording from the window is not available yet\n"); }

}  // namespace pc
