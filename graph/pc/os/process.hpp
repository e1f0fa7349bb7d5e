// The process's life as the system gives it: the standard streams, the
// signals that ask the program to end, the end itself, the program's name
// and its environment.
#pragma once

#include <string>

namespace pc {

// Standard input, output and error that are closed are opened on the null
// device, so that no file of the layer gets one of their places (and
// standard error's lines). Before any file is opened.
void OpenStandardStreams();
bool StandardInputIsTerminal();

// The signals that ask the program to end (interrupt, terminate, hang-up)
// go to `handler`, one at a time; errno is kept across it.
void CatchEndSignals(void (*handler)(int signo));
// The signals of an output that loses its reader or reaches the file-size
// limit (SIGPIPE, SIGXFSZ) leave the write to fail (EPIPE, EFBIG) instead of
// ending the process without a word; only where the program left them as
// they were.
void CatchOutputSignals();
// The hang-up's number: what a terminal that goes away asks.
int HangUpSignal();
// From a handler: the signal's own action back, and the signal sent again,
// delivered when the handler returns (the process ends by it).
void ResendSignal(int signo);

// `handler` runs at the program's exit with its exit status: the one exit
// was given, or, where the C library does not tell it, the last one noted.
void AtExitWithStatus(void (*handler)(int status));
void NoteExitStatus(int status);
// Ends the process with `status` now: no exit handler, no library's exit code.
[[noreturn]] void EndProcessNow(int status);

// The program's name as it was started, its last path component.
std::string ProgramName();
// The environment, NAME=VALUE entries ending with a null pointer, and one
// variable's value (getenv's contract); UTF-8 on every system.
const char* const* Environment();
const char* EnvironmentValue(const char* name);

}  // namespace pc
