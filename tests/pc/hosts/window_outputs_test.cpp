// What the window writes besides the settings' pictures, in a private X
// server: the capture keys' files under an odd program name, and the test
// statistics file against a planted link.
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "testing/child.hpp"
#include "testing/window_suite.hpp"
#include "testing/xserver.hpp"

namespace {

class WindowOutputs : public WindowSuite {
protected:
    // threebody started under the name `name` (a link to it in the folder).
    Started Start(const std::string& dir, const std::string& name, std::map<std::string, std::string> env)
    {
        symlink(THREEBODY_PROGRAM, (dir + "/" + name).c_str());
        env.emplace("DISPLAY", server->Name());
        env.emplace("SDL_AUDIODRIVER", "dummy");
        env.emplace("PCHOST_TRACE", "t");
        return StartProgram(dir + "/" + name, dir, env);
    }
    // Waits for the window and for frames in it.
    unsigned long Running(const Started& run, const std::string& title)
    {
        const unsigned long w = server->WaitForWindow(title, 10);
        EXPECT_NE(w, 0u) << ReadText(run.folder + "/stderr");
        EXPECT_TRUE(WaitFor([&] { return Lines(ReadText(run.folder + "/t")).size() > 20; }));
        return w;
    }
};

// A capture's file name is made of the program's name as a file name may
// hold it, and the line that names it quotes it.
TEST_F(WindowOutputs, ACaptureOfAnOddlyNamedProgramHasAPlainName)
{
    const std::string dir = FreshFolder("window-odd-name");
    const std::string name = "-odd \"name\"\t$x";
    const Started run = Start(dir, name, {});
    const unsigned long w = Running(run, name);
    ASSERT_NE(w, 0u);
    server->Type(w, "ctrl+F5");
    EXPECT_TRUE(WaitFor([&] { return !ReadText(dir + "/stderr").empty(); }));
    server->Type(w, "Escape");
    const RunResult end = FinishProgram(run, 10);
    EXPECT_EQ(end.status, 0) << end.err;
    EXPECT_EQ(end.err, "pchost: wrote \"_odd__name___x-0001.png\"\n");
    EXPECT_EQ(ReadText(dir + "/_odd__name___x-0001.png").substr(1, 3), "PNG");
}

// PCHOST_WINDOW_STATS is written as the trace is: never through a link, a
// FIFO only with a reader; a failure is one line and exit 2.
TEST_F(WindowOutputs, TheStatisticsFileFollowsNoLink)
{
    const struct {
        const char* what;
        std::function<void(const std::string& dir)> plant;
        int status;
        const char* err;
    } cases[] = {
        {"a new file", [](const std::string&) {}, 0, ""},
        {"a link",
         [](const std::string& d) {
             std::ofstream(d + "/victim") << "precious\n";
             symlink("victim", (d + "/stats").c_str());
         },
         2, "pchost: PCHOST_WINDOW_STATS: \"stats\" is a symbolic link; name the file itself\n"},
        {"a FIFO with no reader", [](const std::string& d) { mkfifo((d + "/stats").c_str(), 0666); }, 2,
         "pchost: PCHOST_WINDOW_STATS: \"stats\" is a FIFO that nobody reads; start its reader first\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = FreshFolder("window-stats");
        c.plant(dir);
        const Started run = Start(dir, "threebody", {{"PCHOST_WINDOW_STATS", "stats"}});
        const unsigned long w = Running(run, "threebody");
        ASSERT_NE(w, 0u);
        server->Type(w, "Escape");
        const RunResult end = FinishProgram(run, 10);
        EXPECT_EQ(end.status, c.status);
        EXPECT_EQ(end.err, c.err);
        if (c.status == 0) {
            EXPECT_EQ(ReadText(dir + "/stats").rfind("presents ", 0), 0u);
        }
        std::ifstream victim(dir + "/victim");
        if (victim) {
            EXPECT_EQ(ReadText(dir + "/victim"), "precious\n");
        }
    }
}

}  // namespace
