// The pictures of a build without picture writers (the web build): none are
// written. The hosts of such a build refuse the settings that ask for them.
#include "graph/pc/core/internal.hpp"

namespace pc {

void RecordPause() {}
void PicturesAtFrameEnd() {}
bool PicturesAtGraphicsEnd() { return true; }
void PicturesAtQuit() {}
void CaptureScreenshot() {}
void ToggleCaptureRecording() {}

}  // namespace pc
