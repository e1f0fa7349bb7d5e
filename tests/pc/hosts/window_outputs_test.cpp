// What the window writes besides the settings' pictures, in a private X
// server: the capture keys' files under an odd program name.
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
// hold it, and the line that names it quotes it; the window's title is the
// name as messages show it, quoted.
TEST_F(WindowOutputs, ACaptureOfAnOddlyNamedProgramHasAPlainName)
{
    const std::string dir = FreshFolder("window-odd-name");
    const std::string name = "-odd \"name\"\t$x";
    const Started run = Start(dir, name, {});
    const unsigned long w = Running(run, "\"-odd \\\"name\\\"\\t$x\"");
    ASSERT_NE(w, 0u);
    server->Type(w, "ctrl+F5");
    EXPECT_TRUE(WaitFor([&] { return !ReadText(dir + "/stderr").empty(); }));
    server->Type(w, "Escape");
    const RunResult end = FinishProgram(run, 10);
    EXPECT_EQ(end.status, 0) << end.err;
    EXPECT_EQ(end.err, "pchost: wrote \"_odd__name___x-0001.png\"\n");
    EXPECT_EQ(ReadText(dir + "/_odd__name___x-0001.png").substr(1, 3), "PNG");
}

}  // namespace
