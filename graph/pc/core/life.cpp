// The layer's life: its start (the settings, the host, the trace, the
// signals), its end on every way out, and a fatal end.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "graph/pc/core/help.hpp"
#include "graph/pc/core/internal.hpp"
#include "graph/pc/core/model.hpp"
#include "graph/pc/core/recorder.hpp"
#include "graph/pc/core/terminal.hpp"
#include "graph/pc/os/files.hpp"
#include "graph/pc/os/process.hpp"
#include "graph/pc/os/terminal.hpp"
#include "graph/pc/os/trace.hpp"

namespace pc {
namespace {

// The first signal asks the program to end after its frame; a second one,
// when the program is not listening, ends it at once: the trace written out
// and closed, no temporary file left, the terminal restored, and the process
// ended by the signal. Only async-signal-safe calls here.
void OnSignal(int signo)
{
    if (model.quit_reason != 0) {
        TraceEndFromSignal(model.trace, signo);
        RemoveTemporaries();
        TerminalRestore();
        ResendSignal(signo);
    } else {
        RequestQuit(signo);
    }
}

// Installed first thing at the start, before the host opens, so that a
// signal during the opening is the request to end it is at any other time;
// the signals of an output that loses its reader or reaches the file-size
// limit leave the write to fail instead (CatchOutputSignals).
void InstallSignalHandlers()
{
    CatchEndSignals(OnSignal);
    CatchOutputSignals();
}

// Everything the end of the program does, on every way out but the second
// signal: the last picture, the host, the terminal, the trace, and the
// temporary files of writes that did not finish. A failure here still makes
// the exit status 2.
void AtExit(int status)
{
    model.exiting = true;
    bool failed = VideoMode() == GraphicsMode && !GraphicsEnd();
    model.host->close();
    TerminalRestore();
    Trace("exit %d", status);
    if (!TraceClose(model.trace)) {
        Say("PCHOST_TRACE: " + TraceFailure(model.trace, model.settings.trace));
        failed = true;
    }
    failed = failed || model.message_lost;
    RemoveTemporaries();
    if (model.end_at_once) {
        std::fflush(nullptr);
        EndProcessNow(2);
    }
    if (failed && status == 0) EndProcessNow(2);
}

}  // namespace

void Start(int argc, char* argv[], const char* description)
{
    if (!model.started) {
        InstallSignalHandlers();  // the answer's output may have lost its reader
        std::string error;
        const int status = AnswerArguments(argc, argv, description, stdout, error);
        if (status == 2) Fatal(error);
        if (status == 0) std::exit(0);
    }
    Start();
}

void Start()
{
    if (model.started) return;
    model.started = true;
    OpenStandardStreams();  // before any file is opened
    InstallSignalHandlers();
    std::string error;
    std::vector<std::string> made;  // folders made for the record, removed if the run does not start
    const auto refuse = [&made](const std::string& message) {
        RemoveFolders(made);
        Fatal(message);
    };
    const EnvReader env = [](const char* name) -> const char* { return EnvironmentValue(name); };
    if (!CheckSettingNames(Environment(), error) || !ReadSettings(env, model.settings, error) ||
        !CheckPaths(model.settings, made, error))
        Fatal(error);
    for (const Recorder* recorder : Recorders()) recorder->reset(model.settings);
    model.host = ChooseHost(model.settings);
    if (model.host->terminal_keys && !model.settings.keys_scripted && !StandardInputIsTerminal())
        refuse("the " + std::string(model.host->name) +
               " host has no keyboard: standard input is not a terminal; "
               "script the keys with PCHOST_KEYS, e.g. PCHOST_KEYS=1000:32 (key 32 after the 1000th delay)");
    if (!model.host->open(model.settings, error)) refuse(error);
    // In real time the trace can be watched as the run goes.
    if (!model.settings.trace.empty() && !TraceOpen(model.trace, model.settings.trace, RealTime(), error)) {
        model.host->close();
        refuse("PCHOST_TRACE: " + error);
    }
    AtExitWithStatus(AtExit);
}

void EnsureStarted()
{
    if (!model.started) Start();
}

const Host& ActiveHost() { return *model.host; }

std::uint64_t HostMs() { return std::uint64_t(model.host->now().count()); }

void RequestQuit(int reason)
{
    if (model.quit_reason == 0) model.quit_reason = reason;
}

bool QuitRequested() { return model.quit_reason != 0; }

void EndAtOnceAfterExit() { model.end_at_once = true; }

// A line that cannot be written (standard error's reader gone, its disk
// full) ends the run as any output that fails: status 2, with no line.
void Say(const std::string& text)
{
    const std::string line = "pchost: " + text + "\n";
    std::fflush(stderr);
    if (WriteStandardError(line.data(), line.size()) || model.message_lost) return;
    model.message_lost = true;
    NoteExitStatus(2);
    if (!model.exiting) std::exit(2);
}

void Fatal(const std::string& message)
{
    Say(message);
    NoteExitStatus(2);
    if (!model.exiting) std::exit(2);
    RemoveTemporaries();  // the exit handler does not get that far
    EndProcessNow(2);
}

}  // namespace pc
