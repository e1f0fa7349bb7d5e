// Where the system has no nameless files (O_TMPFILE, made to fail here), a
// recording's temporary file has a name while it is written: a killed run
// leaves it, and the next start in that folder removes it, and only it.
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "graph/pc/core/model.hpp"
#include "graph/pc/os/files.hpp"
#include "graph/pc/pc.hpp"
#include "graph/raster.hpp"
#include "testing/child.hpp"

namespace {

// The run's temporaries in `dir`: names with ".part-".
std::set<std::string> Temporaries(const std::string& dir)
{
    std::set<std::string> found;
    for (const std::string& name : FolderNames(dir))
        if (name.find(".part-") != std::string::npos) found.insert(name);
    return found;
}

// A headless run of this process's own drawing, in a child, recording to
// `record` (a GIF or a folder) in real time until it is killed.
pid_t StartRecording(const std::string& dir, const std::string& record)
{
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid != 0) return pid;
    pc::nameless_files_fail_for_test = true;
    setenv("PCHOST", "headless", 1);
    setenv("PCHOST_KEYS", "100000000:32", 1);
    setenv("PCHOST_REALTIME", "1", 1);
    setenv("PCHOST_RECORD", (dir + "/" + record).c_str(), 1);
    setenv("PCHOST_TRACE", (dir + "/trace.txt").c_str(), 1);  // live in real time
    pc::model = pc::Model{};
    pc::Start();
    InitGraphics();
    for (;;) delay(5);
}

// A start in the folder, ended at once.
int StartAndExit(const std::string& dir, const std::string& record)
{
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        pc::nameless_files_fail_for_test = true;
        setenv("PCHOST", "headless", 1);
        setenv("PCHOST_KEYS", "1:32", 1);
        setenv("PCHOST_RECORD", (dir + "/" + record).c_str(), 1);
        pc::model = pc::Model{};
        pc::Start();
        std::exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The GIF's file lives as long as the run: killed while it records.
TEST(Temporaries, AKilledRunsTemporaryGoesAtTheNextStart)
{
    const std::string dir = FreshFolder("temporaries");
    // Someone else's files that only look alike stay.
    std::ofstream(dir + "/other.gif.part-abcdef") << "not ours\n";
    std::ofstream(dir + "/run.gif.part") << "not ours\n";
    std::ofstream(dir + "/run.gif.part-abc") << "not ours\n";
    const std::set<std::string> others = Temporaries(dir);
    const pid_t recording = StartRecording(dir, "run.gif");
    // Past its start (whose check of the target makes and removes a
    // temporary of its own) and recording: its trace shows a pause.
    ASSERT_TRUE(WaitForText(dir + "/trace.txt", " delay 5\n"));
    ASSERT_GT(Temporaries(dir).size(), others.size()) << "a temporary with a name while the run records";
    // A run beside it does not take the file of one that is alive.
    const std::set<std::string> alive = Temporaries(dir);
    EXPECT_EQ(StartAndExit(dir, "run.gif"), 0);
    EXPECT_EQ(Temporaries(dir), alive);
    kill(recording, SIGKILL);
    waitpid(recording, nullptr, 0);
    EXPECT_EQ(Temporaries(dir), alive) << "left by the kill";
    EXPECT_EQ(StartAndExit(dir, "run.gif"), 0);
    EXPECT_EQ(Temporaries(dir), others);
}

// A frame's file lives for a moment: one left by a killed run is planted.
TEST(Temporaries, AFramesTemporaryGoesAtTheNextStart)
{
    const std::string dir = FreshFolder("temporaries-frames");
    ASSERT_EQ(mkdir((dir + "/frames").c_str(), 0777), 0);
    std::ofstream(dir + "/frames/frame-000007.png.part-Ab3dE9") << "half";
    std::ofstream(dir + "/frames/notes.txt.part-Ab3dE9") << "not ours\n";
    EXPECT_EQ(StartAndExit(dir, "frames"), 0);
    EXPECT_EQ(FolderNames(dir + "/frames"), std::set<std::string>{"notes.txt.part-Ab3dE9"});
}

}  // namespace
