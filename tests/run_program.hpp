// Runs a program of the project as a user would, in a folder of its own.
#pragma once

#include <sys/types.h>

#include <map>
#include <set>
#include <string>
#include <vector>

struct RunResult {
    int status = -1;  // exit status, or 128 + signal; -1 if it did not end in time
    std::string out, err;
    double seconds = 0;  // from start to end
    double cpu_seconds = 0;  // user and system time it used
};

// A fresh empty folder under the test temporary folder.
std::string FreshFolder(const std::string& name);

// Starts `program` in `folder` with the test's environment minus every
// PCHOST, SDL, DISPLAY and WAYLAND_DISPLAY variable, plus `env`. Standard
// input is the file `input` (/dev/null, or a terminal); standard output and
// error go to files in the folder.
struct Started {
    pid_t pid = -1;
    std::string folder;
    double start = 0;
};
Started StartProgram(const std::string& program, const std::string& folder,
                     const std::map<std::string, std::string>& env, const std::string& input = "/dev/null");
// Waits for it to end, killing it if it has not after timeout_s more.
RunResult FinishProgram(const Started& started, double timeout_s = 120);

inline RunResult RunProgram(const std::string& program, const std::string& folder,
                            const std::map<std::string, std::string>& env)
{
    return FinishProgram(StartProgram(program, folder, env));
}

std::string ReadText(const std::string& path);
// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);
// The names in a folder, "." and ".." left out.
std::set<std::string> FolderNames(const std::string& dir);
double Seconds();  // a monotonic clock
