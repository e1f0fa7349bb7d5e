// The headless host with a person at the terminal: it runs in real time.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "testing/child.hpp"

namespace {

long Count(const std::string& text, const std::string& what)
{
    long n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The key is typed as soon as the trace shows the first pause. In virtual
// time the program would have run tens of thousands of frames by then (and
// its trace would come in 64 KiB pieces); in real time, at 200 frames a
// second, a few.
TEST(TerminalRun, KeysFromTheTerminalMeanRealTime)
{
    const std::string dir = FreshFolder("terminal");
    const int master = OpenTerminal();
    ASSERT_GE(master, 0);
    const Started run =
        StartProgram(THREEBODY_PROGRAM, dir, {{"PCHOST", "headless"}, {"PCHOST_TRACE", "t"}}, ptsname(master));
    ASSERT_GT(run.pid, 0);
    ASSERT_TRUE(WaitForText(dir + "/t", " delay 5\n"));
    ASSERT_EQ(write(master, "q", 1), 1);
    const RunResult end = FinishProgram(run, 60);
    close(master);
    EXPECT_EQ(end.status, 0) << end.err;
    const long frames = Count(ReadText(dir + "/t"), " delay 5\n");
    EXPECT_GE(frames, 1);
    EXPECT_LT(frames, 4000) << "the run did not wait on the clock";
}

}  // namespace
