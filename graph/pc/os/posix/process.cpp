/*
 * Ties the program to the process it runs in: its standard streams, the signals that end it or
 * report failed output, its exit and its environment. Handlers given by the caller are kept in
 * file-wide pointers, which small wrappers call when the system delivers a signal or the program
 * exits. Each pointer is set before its wrapper is registered, because the wrappers do not test
 * for null.
 */
#include "graph/pc/os/process.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace pc {
namespace {

void (*end_signal_handler)(int) = nullptr;
void (*exit_handler)(int) = nullptr;
int noted_status = 0;

void OnEndSignal(int signo)
{
    // The signal may land between a failed call and the reading of its errno.
    const int saved_errno = errno;
    end_signal_handler(signo);
    errno = saved_errno;
}

#ifdef __GLIBC__
void OnExit(int status, void*) { exit_handler(status); }
#else
void OnExitNoted() { exit_handler(noted_status); }
#endif

}  // namespace

void OpenStandardStreams()
{
    // Goes upwards because open returns the lowest free number: with 0 open and 1 closed,
    // /dev/null lands on 1 itself. Left closed, a number could go to a later file, which would
    // then receive the program's messages.
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened > fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO); }

void CatchEndSignals(void (*handler)(int signo))
{
    end_signal_handler = handler;
    // The flags stay zero, without SA_RESTART, so a blocking call is interrupted and its caller
    // can notice the signal.
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    for (int signo : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, signo);  // one handler at a time
    for (int signo : {SIGINT, SIGTERM, SIGHUP}) sigaction(signo, &action, nullptr);
}

namespace {

// A handler, not SIG_IGN, so that programs started from this one get the
// default back at exec.
void OnOutputSignal(int) {}

}  // namespace

void CatchOutputSignals()
{
    struct sigaction output {};
    output.sa_handler = OnOutputSignal;
    output.sa_flags = SA_RESTART;
    sigemptyset(&output.sa_mask);
    for (int signo : {SIGPIPE, SIGXFSZ}) {
        struct sigaction before {};
        // Only the default action is replaced; a signal already ignored or handled stays as it is.
        // Once caught, a broken pipe shows up as a failed write instead of ending the process.
        if (sigaction(signo, nullptr, &before) == 0 && before.sa_handler == SIG_DFL && !(before.sa_flags & SA_SIGINFO))
            sigaction(signo, &output, nullptr);
    }
}

int HangUpSignal() { return SIGHUP; }

// With the default action back, the process ends by the signal itself, which its parent can see.
// Inside that signal's own handler, the raise takes effect when the handler returns.
void ResendSignal(int signo)
{
    std::signal(signo, SIG_DFL);
    std::raise(signo);
}

void AtExitWithStatus(void (*handler)(int status))
{
    exit_handler = handler;
#ifdef __GLIBC__
    on_exit(OnExit, nullptr);  // tells the status of any exit
#else
    std::atexit(OnExitNoted);
#endif
}

// Read only where on_exit is not used; there it must be called before exit, or the handler is told
// 0.
void NoteExitStatus(int status) { noted_status = status; }

// Skips the exit handlers and leaves stdio buffers unflushed.
void EndProcessNow(int status) { _exit(status); }

std::string ProgramName()
{
#ifdef __GLIBC__
    return program_invocation_short_name;
#else
    return "pcgraph";
#endif
}

const char* const* Environment() { return environ; }

const char* EnvironmentValue(const char* name) { return std::getenv(name); }

}  // namespace pc
