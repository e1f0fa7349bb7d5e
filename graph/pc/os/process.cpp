/*
 * Fills closed standard descriptors with the null device, sends three quit signals to one handler,
 * and ends the process by a signal's default action.
 */
#include "graph/pc/os/process.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace pc {

void OpenStandardStreams()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // open takes the lowest free descriptor, so going upwards it normally returns fd itself.
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened > fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

void CatchQuitSignals(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (int signo : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, signo);  // one handler at a time
    for (int signo : {SIGINT, SIGTERM, SIGHUP}) sigaction(signo, &action, nullptr);
}

void EndBySignal(int signo)
{
    // Without the default action back, raise would call the handler again.
    std::signal(signo, SIG_DFL);
    std::raise(signo);  // delivered when the handler returns
}

}  // namespace pc
