/*
 * Runs a program as a child process in a folder of its own and gathers its exit status, times and
 * output. StartProgram returns at once, so a caller can watch or signal the child before handing
 * the same Started to FinishProgram, which waits for the end or the timeout. Output travels
 * through the files stdout and stderr in that folder, which must exist before the start;
 * FreshFolder makes it, empty.
 */
#include "tests/run_program.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

// Monotonic, so that setting the system clock cannot bend a deadline or a measured time.
double Seconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + t.tv_nsec * 1e-9;
}

std::string FreshFolder(const std::string& name)
{
    const std::string dir = testing::TempDir() + "pcgraph-" + name;
    std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str());
    return dir;
}

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A final newline adds no empty line: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::set<std::string> FolderNames(const std::string& dir)
{
    std::set<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
        closedir(d);
    }
    return names;
}

namespace {

// Matches at the start of the entry only. The prefixes ending in = drop that one variable, the
// others a whole family.
bool Inherited(const std::string& var)
{
    for (const char* prefix : {"PCHOST", "SDL_", "DISPLAY=", "WAYLAND_DISPLAY="})
        if (var.rfind(prefix, 0) == 0) return false;
    return true;
}

}  // namespace

Started StartProgram(const std::string& program, const std::string& folder,
                     const std::map<std::string, std::string>& env, const std::string& input)
{
    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e)
        if (Inherited(*e)) vars.emplace_back(*e);
    for (const auto& [name, value] : env) vars.push_back(name + "=" + value);
    std::vector<char*> envp;
    // The pointers lead into the strings of vars, so they are taken once vars has stopped growing.
    for (std::string& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);

    const std::string out = folder + "/stdout", err = folder + "/stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDWR | O_NOCTTY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Actions run in the order added: the three opens come first, so relative paths there still
    // start from the parent's directory.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::string path = program;
    char* argv[] = {path.data(), nullptr};
    Started started;
    started.folder = folder;
    started.start = Seconds();
    // The pid of -1 tells FinishProgram that there is no child to wait for.
    if (posix_spawn(&started.pid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) started.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return started;
}

RunResult FinishProgram(const Started& started, double timeout_s)
{
    RunResult result;
    const double deadline = Seconds() + timeout_s;
    if (started.pid > 0) {
        int status = 0;
        for (;;) {
            rusage use{};
            const pid_t r = wait4(started.pid, &status, WNOHANG, &use);
            if (r == started.pid) {
                // An end by signal is reported as a shell does: SIGKILL, 9, gives 137.
                result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                result.cpu_seconds = double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
                                     (use.ru_utime.tv_usec + use.ru_stime.tv_usec) * 1e-6;
                break;
            }
            if (Seconds() > deadline) {
                kill(started.pid, SIGKILL);
                // Reaps the killed child, so that no zombie stays; result.status keeps its initial
                // value.
                waitpid(started.pid, &status, 0);
                break;
            }
            usleep(2000);
        }
    }
    result.seconds = Seconds() - started.start;
    // Read after the wait, when the child can write no more.
    result.out = ReadText(started.folder + "/stdout");
    result.err = ReadText(started.folder + "/stderr");
    return result;
}
