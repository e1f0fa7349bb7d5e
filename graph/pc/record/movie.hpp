// A movie being written as the run goes, in a format of movies, into a file
// that nothing sees under its name until it is put in place: what the
// recording and the window's capture share.
#pragma once

#include <cstdint>
#include <string>

#include "graph/pc/os/files.hpp"
#include "graph/pc/record/format.hpp"

namespace pc {

struct Movie {
    const Format* format = nullptr;
    void* state = nullptr;  // nullptr: not recording
    PendingFile file;
    bool Recording() const { return state != nullptr; }
};

// Starts writing `path`; false with a reason, nothing left.
bool StartMovie(Movie& movie, const Format& format, const std::string& path, std::string& error);
// Adds the frame; on failure the movie and its file are abandoned.
bool AddFrame(Movie& movie, const Frame& frame, std::string& error);
// Ends the movie at end_ms and writes its end; the caller puts the file in
// place. On failure the file is abandoned.
bool EndMovie(Movie& movie, std::uint64_t end_ms, std::string& error);

}  // namespace pc
