// The layer's life: its start (the settings, the host, the trace, the
// signals), its end on every way out, and a fatal end.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "graph/pc/core/help.hpp"
#include "graph/pc/core/internal.hpp"
#include "graph/pc/core/model.hpp"
#include "graph/pc/core/terminal.hpp"
#include "graph/pc/os/files.hpp"
#include "graph/pc/os/trace.hpp"
#include "graph/pc/os/write.hpp"

namespace pc {
namespace {

// The first signal asks the program to end after its frame; a second one,
// when the program is not listening, ends it at once: the trace written out
// and closed, no temporary file left, the terminal restored, and the process
// ended by the signal. Only async-signal-safe calls here.
void OnSignal(int signo)
{
    const int saved_errno = errno;
    if (model.quit_reason != 0) {
        TraceEndFromSignal(model.trace, signo);
        RemoveTemporaries();
        TerminalRestore();
        std::signal(signo, SIG_DFL);
        std::raise(signo);  // delivered when the handler returns
    } else {
        RequestQuit(signo);
    }
    errno = saved_errno;
}

// SIGPIPE and SIGXFSZ would end the process without a word when an output
// loses its reader or reaches the file-size limit: caught instead, they
// leave the write to fail (EPIPE, EFBIG), and the writer ends the run as it
// does for a full disk. A handler, not SIG_IGN, so that programs started
// from this one get the default back at exec.
void OnOutputSignal(int) {}

// Installed first thing at the start, before the host opens, so that a
// signal during the opening is the request to end it is at any other time.
// SIGPIPE and SIGXFSZ only where the program left them as they were.
void InstallSignalHandlers()
{
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int signo : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, signo);  // one handler at a time
    for (int signo : {SIGINT, SIGTERM, SIGHUP}) sigaction(signo, &action, nullptr);
    struct sigaction output {};
    output.sa_handler = OnOutputSignal;
    output.sa_flags = SA_RESTART;
    sigemptyset(&output.sa_mask);
    for (int signo : {SIGPIPE, SIGXFSZ}) {
        struct sigaction before {};
        if (sigaction(signo, nullptr, &before) == 0 && before.sa_handler == SIG_DFL && !(before.sa_flags & SA_SIGINFO))
            sigaction(signo, &output, nullptr);
    }
}

// Everything the end of the program does, on every way out but the second
// signal: the last picture, the host, the terminal, the trace, and the
// temporary files of writes that did not finish. A failure here still makes
// the exit status 2.
void AtExit(int status, void*)
{
    model.exiting = true;
    bool failed = VideoMode() == GraphicsMode && !PicturesAtGraphicsEnd();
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
        _exit(2);
    }
    if (failed && status == 0) _exit(2);
}

// Descriptors 0, 1 and 2 that are closed are opened on /dev/null, so that
// no file of ours gets one of their numbers and standard error's lines.
void OpenStandardDescriptors()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened > fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

#ifndef __GLIBC__
void AtExitKnown() { AtExit(model.known_status, nullptr); }
#endif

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
    OpenStandardDescriptors();  // before any file is opened
    InstallSignalHandlers();
    std::string error;
    std::vector<std::string> made;  // folders made for the record, removed if the run does not start
    const auto refuse = [&made](const std::string& message) {
        RemoveFolders(made);
        Fatal(message);
    };
    const EnvReader env = [](const char* name) -> const char* { return std::getenv(name); };
    if (!CheckSettingNames(environ, error) || !ReadSettings(env, model.settings, error) ||
        !CheckPaths(model.settings, made, error))
        Fatal(error);
    model.host = ChooseHost(model.settings);
    if (model.host->terminal_keys && !model.settings.keys_scripted && !isatty(STDIN_FILENO))
        refuse("the " + std::string(model.host->name) +
               " host has no keyboard: standard input is not a terminal; "
               "script the keys with PCHOST_KEYS, e.g. PCHOST_KEYS=1000:32 (key 32 after the 1000th delay)");
    if (!model.host->open(model.settings, error)) refuse(error);
    // In real time the trace can be watched as the run goes.
    if (!model.settings.trace.empty() && !TraceOpen(model.trace, model.settings.trace, RealTime(), error)) {
        model.host->close();
        refuse("PCHOST_TRACE: " + error);
    }
#ifdef __GLIBC__
    on_exit(AtExit, nullptr);  // tells the status of any exit
#else
    std::atexit(AtExitKnown);
#endif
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
    if (WriteAll(STDERR_FILENO, line.data(), line.size()) == line.size() || model.message_lost) return;
    model.message_lost = true;
    model.known_status = 2;
    if (!model.exiting) std::exit(2);
}

void Fatal(const std::string& message)
{
    Say(message);
    model.known_status = 2;
    if (!model.exiting) std::exit(2);
    RemoveTemporaries();  // the exit handler does not get that far
    _exit(2);
}

}  // namespace pc
