// Child processes for the tests and benchmarks: a function run in a forked
// child, or a program of the project run as a user would, in a folder of its
// own. One convention for how a child ended (ExitStatus), and waits for what
// a test waits for, with a limit that only a stuck run reaches.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

// A wait status as a shell shows it: the exit status, or 128 + the signal.
int ExitStatus(int wait_status);

struct RunResult {
    int status = -1;  // ExitStatus; -1 if it did not end in time (it was killed)
    std::string out, err;
    double seconds = 0;      // from start to end
    double cpu_seconds = 0;  // user and system time it used
};

// Runs `f` in a forked child that exits 0 when `f` returns, and collects its
// standard output (which death tests do not capture); `err` stays empty.
RunResult RunInChild(const std::function<void()>& f, double timeout_s = 120);

// A fresh empty folder under the test temporary folder.
std::string FreshFolder(const std::string& name);

// Starts `program` in `folder` with the test's environment minus every
// PCHOST, SDL, DISPLAY, WAYLAND_DISPLAY and DBUS_SESSION_BUS_ADDRESS
// variable (as under Xvfb or ssh: no session bus), with `env` over it. Standard
// input is the file `input` (/dev/null, or a terminal), and `arguments`
// follow the program's name; standard output and error go to the files
// stdout and stderr in the folder.
struct Started {
    pid_t pid = -1;
    std::string folder;
    double start = 0;
};
// `reader_gone` 1 or 2 makes that output a pipe whose reader has gone
// instead; `output`, a terminal, is standard output instead of the file. SIGPIPE and SIGXFSZ start as the shells leave them, default.
Started StartProgram(const std::string& program, const std::string& folder,
                     const std::map<std::string, std::string>& env, const std::string& input = "/dev/null",
                     const std::vector<std::string>& arguments = {}, int reader_gone = -1,
                     const std::string& output = "");
// Waits for it to end, killing it if it has not after timeout_s more.
RunResult FinishProgram(const Started& started, double timeout_s = 120);

inline RunResult RunProgram(const std::string& program, const std::string& folder,
                            const std::map<std::string, std::string>& env)
{
    return FinishProgram(StartProgram(program, folder, env));
}

// A pseudo-terminal for a program's keys: the master side, close-on-exec, so
// that a program started with input ptsname(fd) holds only its own side; -1
// if there is none.
int OpenTerminal();

// The limit of a wait for an event: reached only by a stuck run, whatever
// the machine's load.
constexpr double StuckAfterSeconds = 60;

// Polls `ready` until it holds (true) or timeout_s passes (false).
bool WaitFor(const std::function<bool()>& ready, double timeout_s = StuckAfterSeconds);
// Waits until the file at `path` holds at least `lines` whole lines.
bool WaitForLines(const std::string& path, std::size_t lines, double timeout_s = StuckAfterSeconds);
// Waits until the file at `path` contains `text`.
bool WaitForText(const std::string& path, const std::string& text, double timeout_s = StuckAfterSeconds);

std::string ReadText(const std::string& path);
// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);
// The names in a folder, "." and ".." left out.
std::set<std::string> FolderNames(const std::string& dir);
double Seconds();  // a monotonic clock
