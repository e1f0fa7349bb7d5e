// record/: the recorders (record/<recorder>/, each a Recorder of
// core/recorder.hpp) and the formats they write (record/<format>/, each a
// Format below), on top: they reach the core through recorder.hpp only, and
// use base/ and os/.
//
// The contract of a picture format: one picture of a frame, and a movie
// written as the run goes, either or both. A format is one `Format` table in
// its own folder and its line in graph/pc/CMakeLists.txt
// (pcgraph_record_format); the recorders find it by its name, which is its
// files' extension. A new format is that folder and that line.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "graph/pc/core/recorder.hpp"
#include "graph/pc/os/handle.hpp"

namespace pc {

struct Format {
    const char* name;   // lower case, its files' extension: "png"
    const char* title;  // as the help names it: "PNG"

    // One picture of the frame, the bytes of a file, into `out` (which keeps
    // its capacity); `shown`: as the screen is shown (PCHOST_CAPTURE=shown),
    // where the format makes such pictures. False with a reason when the
    // encoder fails. nullptr: the format has no pictures.
    bool (*picture)(const Frame& frame, bool shown, std::vector<Byte>& out, std::string& error);
    // Its lines in --help about PCHOST_CAPTURE (nullptr: it has no such pictures).
    const char* shown_help;

    // A movie of the frames, into a file the caller opened and closes (or
    // renames) after finish or abandon; nullptr entries: the format has no
    // movies. Errors are one-line reasons without the file's name.
    const char* movie_help;  // its line in --help: "one animated GIF, ..."
    void* (*start)(Handle out, std::string& error);
    // A frame ended (Pause or Wait); false with a reason when writing failed.
    bool (*add)(void* movie, const Frame& frame, std::string& error);
    // The run ended at end_ms: the file is completed; the movie is freed.
    bool (*finish)(void* movie, std::uint64_t end_ms, std::string& error);
    // Frees the movie without writing anything more.
    void (*abandon)(void* movie);
};

// The formats of this build, in the order of their lines (the registry,
// generated from graph/pc/CMakeLists.txt).
std::span<const Format* const> Formats();

// Whether `path` ends in "." and the format's name, in any case.
bool NamesFormat(std::string_view path, const Format& format);
// The format with pictures, or with movies, that `path` names; nullptr for none.
const Format* PictureFormatOf(std::string_view path);
const Format* MovieFormatOf(std::string_view path);
// The first format with pictures, or with movies; nullptr for none.
const Format* FirstPictureFormat();
const Format* FirstMovieFormat();

// "F.png or F.gif": `prefix` and each picture format's name, joined.
std::string PictureNames(std::string_view prefix);

// A failure of what the settings asked for: the run ends (Fatal), or, while
// the program exits, it is said and gives false.
bool Failed(const std::string& what);

}  // namespace pc
