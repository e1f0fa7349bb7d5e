// The process's life as the system gives it: its standard streams and the
// requests to end it (signals on Linux, console events on Windows).
#pragma once

namespace pc {

// Standard input, output and error that are closed are opened on the null
// device, so that no file of the layer's gets one of their numbers.
void OpenStandardStreams();

// `handler(signo)` runs at each request to end: SIGINT, SIGTERM and SIGHUP
// on Linux, one at a time, as a signal handler; on Windows Ctrl+C (SIGINT),
// Ctrl+Break (SIGBREAK) and the console's close, a logoff or shutdown
// (SIGTERM), on a thread of the system's. Only async-signal-safe calls in it.
void CatchQuitSignals(void (*handler)(int signo));

// From the handler: the process ends by `signo` as soon as the handler is
// done (Linux: the signal again, under its default action), or at once with
// status 128 + signo (Windows). Async-signal-safe.
void EndBySignal(int signo);

}  // namespace pc
