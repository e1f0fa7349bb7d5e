// The command-line answers of a program that hands the layer its command
// line (pc::Start(argc, argv, description)): --help (the keys, the host
// settings, the exit statuses) and --version. They come before anything is
// opened; any other argument is refused.
#pragma once

#include <cstdio>
#include <string>

namespace pc {

// Answers --help or -h and --version in argv[1..argc-1] (the first of them
// counts) on `out` and returns 0; -1, writing nothing, when there are no
// arguments; 2 with one line in `error` for any other argument or when the
// answer cannot be written. The program's name is the last path component
// of argv[0].
int AnswerArguments(int argc, const char* const* argv, const char* description, std::FILE* out,
                    std::string& error);

}  // namespace pc
