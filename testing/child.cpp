/*
 * Runs code in separate processes and gathers how it ended, what it wrote and how long it took. A
 * function runs in a fork whose output comes back through a pipe; a program is spawned with its
 * output in files, which are read once it has ended. Both paths finish in Reap, which polls until
 * a deadline and then kills. A program started here stays unreaped until FinishProgram gets its
 * record. Scratch folders sit under one folder that the process makes at first use.
 */
#include "testing/child.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

extern char** environ;

double Seconds()
{
    // The monotonic clock does not jump when the system time is set, so deadlines hold; only
    // differences between two readings mean anything.
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + t.tv_nsec * 1e-9;
}

int ExitStatus(int wait_status)
{
    // An exit with 3 gives 3, and a death by SIGKILL, signal 9, gives 137.
    return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}

namespace {

// One folder a process, so that runs of the tests side by side (other
// builds, other users) never share one; removed when the process that made
// it ends (not a forked child that exits).
const std::string& ProcessFolder()
{
    // A forked child inherits both this value and the exit handler, but its own getpid() differs,
    // so the handler leaves the folder alone there.
    static const pid_t owner = getpid();
    // Never destroyed: the exit handler runs after the destructors of statics made after it.
    static const std::string& folder = *new std::string([] {
        // The folder Google Test's TempDir() names, without Google Test.
        std::string tmp = std::getenv("TEST_TMPDIR") ? std::getenv("TEST_TMPDIR") : "/tmp/";
        if (tmp.empty() || tmp.back() != '/') tmp += '/';
        std::string pattern = tmp + "pcgraph-XXXXXX";
        // mkdtemp writes the chosen name over the six X's in place, so pattern holds the real path
        // afterwards.
        if (!mkdtemp(pattern.data())) {
            std::perror(("cannot make a folder " + pattern).c_str());
            std::abort();
        }
        return pattern;
    }());
    // The static initializer registers the handler once, however often the function is called.
    static const int removed_at_exit = std::atexit([] {
        if (getpid() == owner) std::system(("rm -rf '" + folder + "'").c_str());
    });
    (void)removed_at_exit;
    return folder;
}

}  // namespace

std::string FreshFolder(const std::string& name)
{
    const std::string dir = ProcessFolder() + "/" + name;
    // Removing first clears what an earlier call with the same name left. The path stands in
    // single quotes, so name must not contain one.
    std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str());
    return dir;
}

std::string ReadText(const std::string& path)
{
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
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

bool Inherited(const std::string& var)
{
    // rfind from position 0 matches only at the start. Entries ending in "=" drop exactly that
    // variable, while "SDL_" drops every variable that begins so.
    for (const char* prefix : {"PCHOST", "SDL_", "DISPLAY=", "WAYLAND_DISPLAY=", "DBUS_SESSION_BUS_ADDRESS="})
        if (var.rfind(prefix, 0) == 0) return false;
    return true;
}

// Waits until `pid` ends (its ExitStatus, and its CPU time in `use`) or the
// deadline passes (-1, the child killed and reaped).
int Reap(pid_t pid, double deadline, rusage* use)
{
    int status = 0;
    for (;;) {
        const pid_t r = wait4(pid, &status, WNOHANG, use);
        // The end is tested before the deadline, so a child that has already finished keeps its
        // real status even if this look comes late.
        if (r == pid) return ExitStatus(status);
        if (r < 0) return -1;
        if (Seconds() > deadline) {
            // The blocking wait after SIGKILL collects the child so that no zombie stays. It does
            // not fill in the CPU time.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        usleep(2000);
    }
}

}  // namespace

RunResult RunInChild(const std::function<void()>& f, double timeout_s)
{
    RunResult result;
    int fds[2];
    if (pipe(fds) != 0) return result;
    // Text still buffered at the fork would be copied into the child, whose own flush would then
    // write it a second time, into the collected output.
    std::fflush(nullptr);
    const double start = Seconds();
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], 1);
        f();
        std::fflush(nullptr);
        // _exit skips the exit handlers and static destructors inherited from the parent, and
        // flushes nothing, hence the explicit flush before it.
        _exit(0);
    }
    // While the parent held its own write end, read would never report the end of the output.
    close(fds[1]);
    const double deadline = start + timeout_s;
    char buffer[256];
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        const int left_ms = int((deadline - Seconds()) * 1000);
        // The time left is worked out anew for each read, so the limit covers the whole run and
        // not each pause in the output.
        if (left_ms <= 0 || poll(&p, 1, left_ms) <= 0) break;
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        result.out.append(buffer, std::size_t(n));
    }
    close(fds[0]);
    rusage use{};
    // End of output only means that the write ends are closed, so the child may still be running
    // and is awaited under the same deadline. After a failed fork the status is -1.
    result.status = pid > 0 ? Reap(pid, deadline, &use) : -1;
    result.seconds = Seconds() - start;
    return result;
}

int OpenTerminal()
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // The other side of the terminal can be opened only after both calls succeed.
    if (master >= 0 && (grantpt(master) != 0 || unlockpt(master) != 0)) {
        close(master);
        return -1;
    }
    return master;
}

Started StartProgram(const std::string& program, const std::string& folder,
                     const std::map<std::string, std::string>& env, const std::string& input,
                     const std::vector<std::string>& arguments, int reader_gone, const std::string& output)
{
    std::vector<std::string> vars;
    // A variable that env also sets is left out here, so its name appears once and the value from
    // env is the one seen.
    for (char** e = environ; *e; ++e)
        if (Inherited(*e) && !env.count(std::string(*e).substr(0, std::string(*e).find('=')))) vars.emplace_back(*e);
    for (const auto& [name, value] : env) vars.push_back(name + "=" + value);
    std::vector<char*> envp;
    // Pointers are taken only when vars is complete, since growing the vector could move the
    // strings.
    for (std::string& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);

    const std::string out = folder + "/stdout", err = folder + "/stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDWR | O_NOCTTY, 0);
    if (output.empty()) posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    else posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_NOCTTY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int gone[2] = {-1, -1};
    // With the read end closed, a write raises SIGPIPE or fails with EPIPE. The duplicate is added
    // after the opens, so it replaces the output they set up, and it stays open in the program
    // although the pipe is close-on-exec.
    if ((reader_gone == 1 || reader_gone == 2) && pipe2(gone, O_CLOEXEC) == 0) {
        close(gone[0]);
        posix_spawn_file_actions_adddup2(&actions, gone[1], reader_gone);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    // An ignored signal stays ignored across exec, so the program would otherwise inherit that
    // from the test.
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    // File actions run in the order they were added: relative paths above resolve in the caller's
    // folder, but a relative program path resolves in the new one.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    Started started;
    started.folder = folder;
    started.start = Seconds();
    if (posix_spawn(&started.pid, program.c_str(), &actions, &attributes, argv.data(), envp.data()) != 0)
        started.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (gone[1] >= 0) close(gone[1]);
    return started;
}

RunResult FinishProgram(const Started& started, double timeout_s)
{
    RunResult result;
    // A pid of -1 must not reach Reap: wait4 would take it as any child, and kill as every process
    // it may signal.
    if (started.pid > 0) {
        rusage use{};
        // The limit counts from this call, while result.seconds counts from the start of the
        // program.
        result.status = Reap(started.pid, Seconds() + timeout_s, &use);
        result.cpu_seconds = double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
                             double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) * 1e-6;
    }
    result.seconds = Seconds() - started.start;
    result.out = ReadText(started.folder + "/stdout");
    result.err = ReadText(started.folder + "/stderr");
    return result;
}
