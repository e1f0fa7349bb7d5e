// Runs a function that ends the program, in a child process, and collects its
// exit status and standard output (which death tests do not capture).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

struct ChildEnd {
    int status = -1;  // exit status; -1 if it did not exit
    std::string out;
};

template <class F>
ChildEnd RunInChild(F f)
{
    ChildEnd end;
    int fds[2];
    if (pipe(fds) != 0) return end;
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], 1);
        f();
        _exit(0);
    }
    close(fds[1]);
    char buffer[256];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) end.out.append(buffer, std::size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) end.status = WEXITSTATUS(status);
    return end;
}
