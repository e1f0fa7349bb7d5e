// The command-line answers of every program on the libraries: --help (the
// keys, the host settings, the exit statuses) and --version. They come before
// anything is opened, then the program exits 0; other arguments are ignored.
#pragma once

#include <cstdio>

namespace pc {

// Answers --help or -h and --version in argv[1..argc-1] (the first of them
// counts) on `out` and returns true; false, writing nothing, without one.
// The program's name is the last path component of argv[0].
bool AnswerArguments(int argc, const char* const* argv, std::FILE* out);

// Answers the command line of this process and exits 0 if it asked. The
// layer's start calls it first, before anything is opened: pc::Start, or the
// first PC service of a program that does not call it. Once only; nothing
// without a command line to read (only Linux gives one to a library).
void AnswerCommandLine();

}  // namespace pc
