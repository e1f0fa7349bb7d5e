// The real threebody binary, headless, against bad targets, closed
// descriptors, a terminal that goes away and a trace that cannot be written:
// what it says, how it ends, and what is on disk afterwards.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/child.hpp"

namespace {

const std::string program = THREEBODY_PROGRAM;

// What a folder holds, by name: the kind of each entry, a link's target, a
// file's content. The run's own stdout and stderr are left out.
std::map<std::string, std::string> Holdings(const std::string& dir)
{
    std::map<std::string, std::string> held;
    DIR* d = opendir(dir.c_str());
    if (!d) return held;
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == ".." || name == "stdout" || name == "stderr") continue;
        const std::string path = dir + "/" + name;
        struct stat st {};
        lstat(path.c_str(), &st);
        if (S_ISLNK(st.st_mode)) {
            char target[256];
            const ssize_t n = readlink(path.c_str(), target, sizeof target);
            held[name] = "link to " + std::string(target, std::size_t(n < 0 ? 0 : n));
        } else if (S_ISREG(st.st_mode)) held[name] = "file " + ReadText(path);
        else if (S_ISDIR(st.st_mode)) held[name] = "folder";
        else if (S_ISFIFO(st.st_mode)) held[name] = "FIFO";
        else held[name] = "device " + std::to_string(major(st.st_rdev)) + "," + std::to_string(minor(st.st_rdev));
    }
    closedir(d);
    return held;
}

bool IsPng(const std::string& held) { return held.rfind("file \x89PNG", 0) == 0; }

// Every bad target leaves the folder as it was; a good one replaces the
// target only. The run is short: a key after the 10th pause. Devices are
// copies made here, never the system's: a faulty build run as root would
// replace them.
TEST(HostFaults, PictureTargetsAreReplacedOnlyWhenTheyAreFiles)
{
    const std::string long_name = std::string(250, 'x') + ".png";  // fits, but not with the temporary suffix
    const struct {
        const char* what;
        std::function<bool(const std::string& dir)> plant;  // false: not possible here, the row is skipped
        std::map<std::string, std::string> env;
        const char* message;  // "" for a run that succeeds
        const char* target;   // what the run replaces when it succeeds
    } cases[] = {
        {"a device node (a copy of /dev/full)",
         [](const std::string& d) { return mknod((d + "/shot.png").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0; },
         {{"PCHOST_SCREENSHOT", "shot.png"}}, "\"shot.png\" is a device, not a regular file", ""},
        {"a FIFO", [](const std::string& d) { return mkfifo((d + "/shot.png").c_str(), 0666) == 0; },
         {{"PCHOST_SCREENSHOT", "shot.png"}}, "\"shot.png\" is a FIFO", ""},
        {"a folder", [](const std::string& d) { return mkdir((d + "/shot.png").c_str(), 0777) == 0; },
         {{"PCHOST_SCREENSHOT", "shot.png"}}, "\"shot.png\" is a folder", ""},
        // Root may write anywhere that permissions govern; sysfs takes no new file from anyone.
        {"a folder that takes no file", [](const std::string&) { return true; },
         {{"PCHOST_SCREENSHOT", "/sys/shot.png"}}, "cannot make a file in the folder \"/sys\"", ""},
        {"a record folder that takes no file", [](const std::string&) { return true; }, {{"PCHOST_RECORD", "/sys"}},
         "PCHOST_RECORD: cannot make a file in the folder \"/sys\"", ""},
        {"a record folder that is a FIFO", [](const std::string& d) { return mkfifo((d + "/d").c_str(), 0666) == 0; },
         {{"PCHOST_RECORD", "d"}}, "PCHOST_RECORD: \"d\" is not a folder", ""},
        {"a name at the length limit", [](const std::string&) { return true; }, {{"PCHOST_SCREENSHOT", long_name}},
         "is too long", ""},
        {"a link planted where the old temporary file went",
         [](const std::string& d) {
             std::system(("echo precious > " + d + "/precious.txt").c_str());
             return symlink("precious.txt", (d + "/shot.png.part").c_str()) == 0;
         },
         {{"PCHOST_SCREENSHOT", "shot.png"}}, "", "shot.png"},
        {"a link as the target: replaced as a link",
         [](const std::string& d) {
             std::system(("echo precious > " + d + "/precious.txt").c_str());
             return symlink("precious.txt", (d + "/shot.png").c_str()) == 0;
         },
         {{"PCHOST_SCREENSHOT", "shot.png"}}, "", "shot.png"},
        {"a regular file",
         [](const std::string& d) { return std::system(("echo old > " + d + "/shot.png").c_str()) == 0; },
         {{"PCHOST_SCREENSHOT", "shot.png"}}, "", "shot.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = FreshFolder("target");
        if (!c.plant(dir)) {
            std::cout << "skipped \"" << c.what << "\": " << std::strerror(errno) << "\n";
            continue;
        }
        const auto before = Holdings(dir);
        std::map<std::string, std::string> env = c.env;
        env.insert({{"PCHOST", "headless"}, {"PCHOST_KEYS", "10:32"}});
        const RunResult run = RunProgram(program, dir, env);
        auto after = Holdings(dir);
        if (*c.message) {
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
            EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        } else {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_TRUE(IsPng(after[c.target])) << after[c.target].substr(0, 20);
            after[c.target] = before.count(c.target) ? before.at(c.target) : "";
            if (!before.count(c.target)) after.erase(c.target);
        }
        EXPECT_EQ(after, before) << "nothing else replaced, no temporary file left";
    }
}

TEST(HostFaults, RecordFoldersAreMadeWithTheirParents)
{
    const std::string dir = FreshFolder("record-parents");
    const RunResult run =
        RunProgram(program, dir, {{"PCHOST", "headless"}, {"PCHOST_KEYS", "3:32"}, {"PCHOST_RECORD", "a/b/c"}});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Holdings(dir + "/a/b/c").size(), 4u) << "3 frames and the beep";
}

// A trace that cannot be written stops the run, whether it fails at a pause
// (real time) or at the end (virtual time, all of it in the buffer).
TEST(HostFaults, ATraceThatCannotBeWrittenStopsTheRun)
{
    for (const char* realtime : {"0", "1"}) {
        SCOPED_TRACE(realtime);
        const RunResult run = RunProgram(program, FreshFolder("full"),
                                         {{"PCHOST", "headless"}, {"PCHOST_KEYS", "20:32"},
                                          {"PCHOST_REALTIME", realtime}, {"PCHOST_TRACE", "/dev/full"}});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "pchost: PCHOST_TRACE: cannot write \"/dev/full\": No space left on device\n");
    }
}

// In real time the trace can be watched: whole lines, each frame's by the
// end of its pause, and a killed run leaves no half line. The run is
// looked at once ten lines are in.
TEST(HostFaults, ARealTimeTraceIsInTheFileAsTheRunGoes)
{
    const Started run = StartProgram(program, FreshFolder("live"),
                                     {{"PCHOST", "headless"}, {"PCHOST_KEYS", "100000000:32"}, {"PCHOST_REALTIME", "1"},
                                      {"PCHOST_TRACE", "t"}});
    ASSERT_TRUE(WaitForLines(run.folder + "/t", 10)) << "no trace as the run goes";
    const std::string early = ReadText(run.folder + "/t");
    kill(run.pid, SIGKILL);
    FinishProgram(run, 5);
    const std::string killed = ReadText(run.folder + "/t");
    for (const std::string* trace : {&early, &killed}) {
        ASSERT_GE(Lines(*trace).size(), 10u);
        EXPECT_EQ(trace->back(), '\n');
    }
    EXPECT_EQ(Lines(early)[0], "0 mode 19");
}

// With its standard descriptors closed the program still ends as it should,
// and its message goes nowhere rather than into its own trace.
TEST(HostFaults, ClosedStandardDescriptorsTakeNothingOfOurs)
{
    for (const char* closed : {"2>&-", "0<&- 1>&- 2>&-"}) {
        SCOPED_TRACE(closed);
        const std::string dir = FreshFolder("closed");
        std::system(("mkdir -p " + dir + "/d/frame-000003.png").c_str());  // the third frame cannot be written
        // The program, started from a shell that closes them.
        const std::string script = dir + "/closed.sh";
        std::system(("printf '#!/bin/sh\\nexec \"%s\" " + std::string(closed) + "\\n' '" + program + "' > " + script +
                     " && chmod +x " + script).c_str());
        const RunResult run = RunProgram(script, dir,
                                         {{"PCHOST", "headless"}, {"PCHOST_KEYS", "10:32"}, {"PCHOST_RECORD", "d"},
                                          {"PCHOST_TRACE", "t"}, {"PCHOST_SCREENSHOT", "s.png"}});
        EXPECT_EQ(run.status, 2);
        const std::string trace = ReadText(dir + "/t");
        EXPECT_EQ(trace.find("pchost"), std::string::npos) << trace;
        ASSERT_FALSE(Lines(trace).empty());
        EXPECT_EQ(Lines(trace).back(), "10 exit 2");
        EXPECT_EQ(ReadText(dir + "/d/frame-000002.png").substr(1, 3), "PNG");
        EXPECT_EQ(ReadText(dir + "/s.png").substr(1, 3), "PNG");
    }
}

// A screenshot whose target turns into a folder during the run (once its
// first frame is in the trace): the run ends with one line, not one from the
// mode switch and one from the exit.
TEST(HostFaults, AScreenshotThatCannotBeWrittenSaysSoOnce)
{
    const Started run = StartProgram(program, FreshFolder("shot-once"),
                                     {{"PCHOST", "headless"}, {"PCHOST_KEYS", "100000000:32"}, {"PCHOST_REALTIME", "1"},
                                      {"PCHOST_SCREENSHOT", "s.png"}, {"PCHOST_TRACE", "t"}});
    ASSERT_TRUE(WaitForText(run.folder + "/t", " delay 5\n")) << "the run did not start";
    ASSERT_EQ(mkdir((run.folder + "/s.png").c_str(), 0777), 0);
    kill(run.pid, SIGTERM);
    const RunResult end = FinishProgram(run);
    EXPECT_EQ(end.status, 2);
    EXPECT_EQ(end.err, "pchost: PCHOST_SCREENSHOT: \"s.png\" is a folder, not a regular file; name a file\n");
}

// The headless host reads keys from a terminal that is not its controlling
// terminal; once it has made the terminal raw, the other side closes: the run
// ends as a hang-up ends it.
TEST(HostFaults, ATerminalThatGoesAwayEndsTheRun)
{
    const std::string dir = FreshFolder("pty");
    const int master = OpenTerminal();
    ASSERT_GE(master, 0);
    const Started run =
        StartProgram(program, dir, {{"PCHOST", "headless"}, {"PCHOST_TRACE", "t"}}, ptsname(master));
    ASSERT_GT(run.pid, 0);
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(terminal, 0);
    EXPECT_TRUE(WaitFor([terminal] {
        termios mode{};
        return tcgetattr(terminal, &mode) == 0 && !(mode.c_lflag & ICANON);
    })) << "the program did not take the terminal's keys";
    close(terminal);
    close(master);
    const RunResult end = FinishProgram(run);
    EXPECT_EQ(end.status, 0) << end.err;
    const std::string trace = ReadText(dir + "/t");
    EXPECT_NE(trace.find(" quit signal 1\n"), std::string::npos) << trace.substr(0, 200);
    EXPECT_NE(trace.find(" getch 27\n"), std::string::npos);
}

}  // namespace
