// The real threebody binary's trace against outputs that stall, fill up or
// were planted: how the run ends, within what it waits, and what the file
// holds afterwards.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/gif_read.hpp"
#include "testing/child.hpp"

namespace {

const std::string program = THREEBODY_PROGRAM;

// Waits for `ready`, checking every few milliseconds; false after `limit_s`.
bool WaitFor(const std::function<bool()>& ready, double limit_s = 30)
{
    const double deadline = Seconds() + limit_s;
    while (!ready()) {
        if (Seconds() > deadline) return false;
        poll(nullptr, 0, 5);
    }
    return true;
}

// Whether `signo` is still waiting to be delivered to `pid`.
bool Pending(pid_t pid, int signo)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigPnd:", 0) == 0 || line.rfind("ShdPnd:", 0) == 0)
            if ((std::strtoull(line.c_str() + 7, nullptr, 16) >> (signo - 1)) & 1) return true;
    return false;
}

// Whether `pid` is inside poll(2) (or ppoll): where a stalled write waits.
// The kernel's wait channel says so for a program under an emulator too,
// whose system call numbers are not the test's.
bool InPoll(pid_t pid)
{
    std::string channel;
    std::ifstream(("/proc/" + std::to_string(pid) + "/wchan").c_str()) >> channel;
    if (channel.find("poll") != std::string::npos) return true;
    std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    in >> number;
#ifdef SYS_poll
    if (number == SYS_poll) return true;
#endif
    return number == SYS_ppoll;
}

// Sends `signo` and waits until the program has taken it, so that a second
// one is a second signal, not merged with the first.
void Signal(pid_t pid, int signo)
{
    ASSERT_EQ(kill(pid, signo), 0);
    ASSERT_TRUE(WaitFor([&] { return !Pending(pid, signo); }));
}

// A trace that is a FIFO whose reader stops reading: the run never waits
// for it for long, and a second signal ends it at once whatever the trace
// is doing.
TEST(Trace, AStalledFifoNeverHoldsTheRun)
{
    const struct {
        int signals;
        int status;
        const char* err;  // the end of standard error
    } cases[] = {
        {0, 2, "pchost: PCHOST_TRACE: \"t\" took nothing for 5 s: nobody reads it\n"},
        {1, 2, "pchost: PCHOST_TRACE: \"t\" took nothing for 5 s: nobody reads it\n"},
        {2, 128 + SIGTERM, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signals);
        const std::string dir = FreshFolder("trace-stalled");
        ASSERT_EQ(mkfifo((dir + "/t").c_str(), 0666), 0);
        const int reader = open((dir + "/t").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        // Full before the program starts: its first write has no room at all.
        const int writer = open((dir + "/t").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(writer, 0);
        fcntl(writer, F_SETPIPE_SZ, 4096);
        while (write(writer, "#", 1) == 1) {
        }
        close(writer);
        const Started run = StartProgram(program, dir,
                                         {{"PCHOST", "headless"}, {"PCHOST_KEYS", "100000000:32"},
                                          {"PCHOST_REALTIME", "1"}, {"PCHOST_TRACE", "t"}});
        EXPECT_TRUE(WaitFor([&] { return InPoll(run.pid); })) << "the program waits for the trace";
        for (int n = 0; n < c.signals; ++n) Signal(run.pid, SIGTERM);
        const RunResult end = FinishProgram(run, 60);
        close(reader);
        EXPECT_EQ(end.status, c.status) << end.err;
        EXPECT_EQ(end.err, c.err);
    }
}

// A FIFO whose reader goes away mid-run, as `head -n 5` does, ends the run
// as a full disk does: one line, status 2, the recording in place, the
// terminal (where keys come from it) back in the mode it had. One that goes
// during the last beep leaves the ending as it was, but for its status.
TEST(Trace, AReaderThatGoesAwayEndsTheRunLikeAFullDisk)
{
    const struct {
        const char* what;
        bool terminal;
        const char* keys;     // nullptr: from the terminal
        const char* leaves;   // the reader goes once it has this, or 5 lines
    } cases[] = {
        {"scripted keys", false, "100000000:32", nullptr},
        {"keys from the terminal", true, nullptr, nullptr},
        {"during the last beep", false, "50:32", " delay 500\n"},
    };
    for (const auto& c : cases) {
        const bool terminal = c.terminal;
        SCOPED_TRACE(c.what);
        const std::string dir = FreshFolder("trace-reader-gone");
        ASSERT_EQ(mkfifo((dir + "/t").c_str(), 0666), 0);
        const int reader = open((dir + "/t").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        const int master = terminal ? OpenTerminal() : -1;
        std::map<std::string, std::string> env = {{"PCHOST", "headless"}, {"PCHOST_RECORD", "run.gif"},
                                                  {"PCHOST_TRACE", "t"}};
        if (c.keys) env.emplace("PCHOST_KEYS", c.keys);
        if (c.leaves) env.emplace("PCHOST_REALTIME", "1");
        const Started run = StartProgram(program, dir, env, terminal ? ptsname(master) : "/dev/null");
        std::string taken;
        EXPECT_TRUE(WaitFor([&] {
            char buffer[4096];
            for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;) taken.append(buffer, std::size_t(n));
            if (c.leaves) return taken.find(c.leaves) != std::string::npos;
            return std::count(taken.begin(), taken.end(), '\n') >= 5;
        }));
        close(reader);
        const RunResult end = FinishProgram(run, 60);
        EXPECT_EQ(end.status, 2) << end.err;
        EXPECT_EQ(end.err, "pchost: PCHOST_TRACE: \"t\" lost its reader: nobody reads it any more\n");
        EXPECT_EQ(FolderNames(dir), (std::set<std::string>{"run.gif", "t", "stdout", "stderr"}));
        const std::string bytes = ReadText(dir + "/run.gif");
        GifMovie movie;
        std::string error;
        EXPECT_TRUE(ReadGif({bytes.begin(), bytes.end()}, movie, error)) << error;
        if (terminal) {
            termios mode{};
            ASSERT_EQ(tcgetattr(master, &mode), 0);
            EXPECT_TRUE((mode.c_lflag & (ICANON | ECHO | ISIG)) == (ICANON | ECHO | ISIG)) << "the terminal restored";
            close(master);
        }
    }
}

// Outputs refused before the run starts, with one line naming them: nothing
// is written through them.
TEST(Trace, PlantedOrUnreadTargetsAreRefusedAtStart)
{
    const struct {
        const char* what;
        std::function<void(const std::string& dir)> plant;
        const char* message;
    } cases[] = {
        {"a FIFO with no reader", [](const std::string& d) { mkfifo((d + "/t").c_str(), 0666); },
         "pchost: PCHOST_TRACE: \"t\" is a FIFO that nobody reads; start its reader first\n"},
        {"a link to a file",
         [](const std::string& d) {
             std::ofstream(d + "/victim") << "precious\n";
             symlink("victim", (d + "/t").c_str());
         },
         "pchost: PCHOST_TRACE: \"t\" is a symbolic link; name the file itself\n"},
        {"a link to nowhere", [](const std::string& d) { symlink("victim", (d + "/t").c_str()); },
         "pchost: PCHOST_TRACE: \"t\" is a symbolic link; name the file itself\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = FreshFolder("trace-planted");
        c.plant(dir);
        const std::set<std::string> before = FolderNames(dir);
        const RunResult run = RunProgram(program, dir,
                                         {{"PCHOST", "headless"}, {"PCHOST_KEYS", "10:32"}, {"PCHOST_TRACE", "t"}});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, c.message);
        std::set<std::string> after = FolderNames(dir);
        after.erase("stdout");
        after.erase("stderr");
        EXPECT_EQ(after, before);
        if (before.count("victim")) {
            EXPECT_EQ(ReadText(dir + "/victim"), "precious\n");
        }
    }
}

// The trace has no temporary file: a name as long as the system allows.
TEST(Trace, ANameAsLongAsTheSystemAllows)
{
    const std::string name(255, 't');
    const std::string dir = FreshFolder("trace-long");
    const RunResult run =
        RunProgram(program, dir, {{"PCHOST", "headless"}, {"PCHOST_KEYS", "10:32"}, {"PCHOST_TRACE", name}});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(ReadText(dir + "/" + name));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "550 exit 0") << "the 10th pause at 45 ms, the beep";
}

// A trace on a file system that fills up keeps only whole lines, and the run
// ends with one line. The limit on a file's size (a write past it gives
// EFBIG, as a full disk gives ENOSPC) stands in for a full disk,
// unprivileged; with SIGXFSZ ignored or, as shells leave it, not.
TEST(Trace, AFullDiskKeepsWholeLines)
{
    for (const char* realtime : {"0", "1"})
        for (const char* blocks : {"1", "3", "7"})
            for (const char* xfsz : {"trap '' XFSZ", "trap - XFSZ"}) {
                SCOPED_TRACE(std::string("realtime ") + realtime + ", blocks " + blocks + ", " + xfsz);
                const std::string dir = FreshFolder("trace-full");
                const std::string script = dir + "/limited.sh";
                std::ofstream(script) << "#!/bin/sh\nulimit -f " << blocks << "\n"
                                      << xfsz << "\nexec '" << program << "'\n";
                chmod(script.c_str(), 0755);
                const RunResult run = RunProgram(script, dir,
                                                 {{"PCHOST", "headless"}, {"PCHOST_KEYS", "400:32"},
                                                  {"PCHOST_REALTIME", realtime}, {"PCHOST_TRACE", "t"}});
                EXPECT_EQ(run.status, 2);
                EXPECT_EQ(run.err, "pchost: PCHOST_TRACE: cannot write \"t\": File too large\n");
                const std::string trace = ReadText(dir + "/t");
                ASSERT_FALSE(trace.empty());
                EXPECT_EQ(trace.back(), '\n') << trace.substr(trace.size() > 40 ? trace.size() - 40 : 0);
                EXPECT_EQ(Lines(trace)[0], "0 mode 19");
            }
}

// A second signal while the program beeps its last half second, after the
// recording was complete: the GIF is kept whole, and the run ends by the
// signal at once.
TEST(Trace, ASecondSignalDuringTheLastBeepKeepsTheRecording)
{
    const std::string dir = FreshFolder("trace-beep");
    const Started run = StartProgram(program, dir,
                                     {{"PCHOST", "headless"}, {"PCHOST_KEYS", "100000000:32"}, {"PCHOST_REALTIME", "1"},
                                      {"PCHOST_RECORD", "run.gif"}, {"PCHOST_TRACE", "t"}});
    ASSERT_TRUE(WaitFor([&] { return Lines(ReadText(dir + "/t")).size() > 20; }));
    Signal(run.pid, SIGTERM);
    ASSERT_TRUE(WaitFor([&] { return ReadText(dir + "/t").find(" delay 500\n") != std::string::npos; }));
    kill(run.pid, SIGTERM);
    const RunResult end = FinishProgram(run, 10);
    EXPECT_EQ(end.status, 128 + SIGTERM) << end.err;
    EXPECT_EQ(FolderNames(dir), (std::set<std::string>{"run.gif", "t", "stdout", "stderr"}));
    const std::string bytes = ReadText(dir + "/run.gif");
    GifMovie movie;
    std::string error;
    ASSERT_TRUE(ReadGif({bytes.begin(), bytes.end()}, movie, error)) << error;
    EXPECT_GT(movie.images.size(), 1u);
    const std::string trace = ReadText(dir + "/t");
    EXPECT_NE(trace.find(" quit signal 15 at once\n"), std::string::npos) << trace.substr(trace.size() > 60 ? trace.size() - 60 : 0);
}

}  // namespace
