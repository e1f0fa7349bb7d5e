// What the parts of the host layer share among themselves.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "graph/pc/core/host.hpp"
#include "graph/pc/core/machine.hpp"

namespace pc {

// Starts the layer on the first service call if the program did not.
void EnsureStarted();
const Host& ActiveHost();
// One trace line "<ms> <text>", when PCHOST_TRACE is set.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The host's clock in milliseconds since it opened: the trace's and the GIF's time.
std::uint64_t HostMs();
// A frame ends: the host takes its picture, and the drawn view starts afresh.
void EndFrame();

// The pictures (pictures.cpp), each of FramePicture(). A failure of what the
// settings ask for ends the run (Fatal), or, in the exit handler, is
// reported and gives false.
// At the start of a delay: the PNG of PCHOST_RECORD=DIR.
void RecordPause();
// A frame ended: the GIF recordings take it; the capture keys are served.
void PicturesAtFrameEnd();
// Graphics end (or the program exits during them): PCHOST_SCREENSHOT is
// written, once, and the GIF recordings end and are put in place.
bool PicturesAtGraphicsEnd();
// The run is asked to end (a signal, the window closed): the GIF recordings
// end and are put in place now, complete, so that nothing finished is lost
// to a second signal while the program takes its last steps.
void PicturesAtQuit();

// The program's name, as it was started (for file names and the window).
std::string ProgramName();
// A program's name as messages, --help and the window's title show it: as
// it is when plain ([A-Za-z0-9._-], 60 bytes at most), else Quoted.
std::string ShownName(std::string_view name);
// A program's name as a file name may hold it: [A-Za-z0-9._-] only (any
// other byte becomes '_'), 64 bytes at most, not hidden, not an option.
std::string FileStem(std::string_view name);

// The interrupt 10h functions (video.cpp).
void SetVideoMode(Byte al);

}  // namespace pc
