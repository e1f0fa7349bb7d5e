// Files written whole or as they go: what is on disk after every way out.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "graph/pc/os/files.hpp"
#include "graph/pc/core/model.hpp"
#include "graph/pc/pc.hpp"
#include "testing/child.hpp"

namespace {

// Exercises the file writers of pc against real folders: each test starts from a named test
// folder, plants files, links or FIFOs, calls a writer, then compares contents, errno and the full
// set of names left behind. Whole writes go through one call, while streamed ones go from
// BeginFile through writes on the descriptor to CommitFile or AbandonFile. The last test ends a
// child process in the middle of such a stream.
std::string Fresh(const std::string& name) { return FreshFolder("files-" + name); }

void Put(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

std::string LinkTarget(const std::string& path)
{
    char target[256];
    // readlink adds no terminating NUL, so the returned count is the only length; a target over
    // 256 bytes would be cut.
    const ssize_t n = readlink(path.c_str(), target, sizeof target);
    // An empty result also covers a path that exists but is no link, which is how the tests tell
    // that a link was replaced.
    return n < 0 ? "" : std::string(target, std::size_t(n));
}

TEST(Files, AWholeFileReplacesTheTargetAndNothingElse)
{
    const std::string dir = Fresh("whole");
    std::string error;
    ASSERT_TRUE(pc::WriteFileReplacing(dir + "/a", "new", 3, error)) << error;
    Put(dir + "/a", "old");
    ASSERT_TRUE(pc::WriteFileReplacing(dir + "/a", "new", 3, error)) << error;
    EXPECT_EQ(ReadText(dir + "/a"), "new");

    // A link as the target is replaced as a link; a link planted where a
    // temporary file might go is never followed.
    Put(dir + "/precious", "precious");
    ASSERT_EQ(symlink("precious", (dir + "/link").c_str()), 0);
    ASSERT_EQ(symlink("precious", (dir + "/a.part").c_str()), 0);
    ASSERT_TRUE(pc::WriteFileReplacing(dir + "/link", "new", 3, error)) << error;
    ASSERT_TRUE(pc::WriteFileReplacing(dir + "/a", "newer", 5, error)) << error;
    EXPECT_EQ(LinkTarget(dir + "/link"), "") << "now a file of its own";
    EXPECT_EQ(ReadText(dir + "/link"), "new");
    EXPECT_EQ(ReadText(dir + "/a"), "newer");
    EXPECT_EQ(LinkTarget(dir + "/a.part"), "precious");
    EXPECT_EQ(ReadText(dir + "/precious"), "precious");
    // Comparing the whole set catches a leftover under whatever name a temporary file had.
    EXPECT_EQ(FolderNames(dir), (std::set<std::string>{"a", "a.part", "link", "precious"})) << "no temporary file left";
}

TEST(Files, ATargetThatIsNotAFileIsRefused)
{
    const std::string dir = Fresh("targets");
    ASSERT_EQ(mkdir((dir + "/folder").c_str(), 0777), 0);
    ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0666), 0);
    const struct {
        const char* what;
        std::string path;
        // The errno both calls must leave. The 250-character name would fit a usual 255-byte limit
        // by itself, but not with a suffix such as ".part-Ab3dE9": 250 + 12 = 262.
        int cause;
    } cases[] = {
        {"folder", dir + "/folder", EISDIR},
        {"FIFO", dir + "/fifo", EINVAL},
        {"name too long", dir + "/" + std::string(250, 'x'), ENAMETOOLONG},
        {"no such folder", dir + "/no/such", ENOENT},
        {"no file name", dir + "/", EINVAL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(pc::WriteFileReplacing(c.path, "x", 1, error));
        EXPECT_EQ(errno, c.cause) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
        // The check made in advance must agree with the real write, down to the cause.
        EXPECT_FALSE(pc::CanWriteFile(c.path, error));
        EXPECT_EQ(errno, c.cause) << error;
    }
    EXPECT_EQ(FolderNames(dir), (std::set<std::string>{"fifo", "folder"}));
}

TEST(Files, ANewFileNeverTakesAName)
{
    const std::string dir = Fresh("new");
    std::string error;
    ASSERT_TRUE(pc::WriteFileNew(dir + "/a", "one", 3, error)) << error;
    EXPECT_FALSE(pc::WriteFileNew(dir + "/a", "two", 3, error));
    EXPECT_EQ(errno, EEXIST) << error;
    // The name is taken even though its target is missing. Following the link would create
    // "nowhere", which the final set of names would show.
    ASSERT_EQ(symlink("nowhere", (dir + "/dangling").c_str()), 0);
    EXPECT_FALSE(pc::WriteFileNew(dir + "/dangling", "two", 3, error));
    EXPECT_EQ(errno, EEXIST) << error;
    EXPECT_EQ(ReadText(dir + "/a"), "one");

    // A streamed file whose name is taken while it is written stays
    // pending, to go under another name.
    pc::PendingFile file;
    ASSERT_TRUE(pc::BeginFile(dir + "/b", file, error)) << error;
    ASSERT_EQ(write(int(file.out.raw), "stream", 6), 6);
    // BeginFile has not claimed the name, so another writer can still create it before the commit.
    Put(dir + "/b", "first");
    EXPECT_FALSE(pc::CommitFile(file, false, error));
    EXPECT_EQ(errno, EEXIST) << error;
    EXPECT_EQ(ReadText(dir + "/b"), "first");
    // The failed commit kept the six bytes and the descriptor; CommitFile reads the path when
    // called, so changing it is enough to retry.
    file.path = dir + "/c";
    ASSERT_TRUE(pc::CommitFile(file, false, error)) << error;
    EXPECT_EQ(ReadText(dir + "/c"), "stream");
    ASSERT_TRUE(pc::BeginFile(dir + "/d", file, error)) << error;
    pc::AbandonFile(file);
    EXPECT_EQ(FolderNames(dir), (std::set<std::string>{"a", "b", "c", "dangling"}));
}

// A file being written when the program ends: in a child started as a
// program starts, with a trace, ended each way a program ends.
TEST(Files, NoTemporaryFileOutlivesTheProgram)
{
    const struct {
        const char* what;
        std::function<void()> end;
        int status;  // ExitStatus
        const char* last_line;
    } cases[] = {
        {"exit", [] { std::exit(0); }, 0, "5 exit 0"},
        {"a fatal error", [] { pc::Fatal("a test"); }, 2, "5 exit 2"},
        {"a second signal",
         [] {
             std::raise(SIGTERM);  // asks the program to end
             std::raise(SIGTERM);  // ends it at once
         },
         128 + SIGTERM, "0 quit signal 15 at once"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = Fresh("end");
        const RunResult end = RunInChild([&] {
            setenv("PCHOST", "headless", 1);
            setenv("PCHOST_KEYS", "1000:32", 1);
            setenv("PCHOST_TRACE", (dir + "/t").c_str(), 1);
            // Start must not see model state left by earlier tests.
            pc::model = pc::Model{};
            pc::Start();
            pc::PendingFile file;
            std::string error;
            // _exit skips exit handlers; 99 marks a failed setup and 98 an ending that returned,
            // and neither equals an expected status.
            if (!pc::BeginFile(dir + "/picture", file, error) || write(int(file.out.raw), "half", 4) != 4) _exit(99);
            // Moves the traced clock from 0 to 5, hence "5 exit 0" later.
            delay(5);
            c.end();
            _exit(98);
        });
        EXPECT_EQ(end.status, c.status);
        EXPECT_EQ(FolderNames(dir), std::set<std::string>{"t"});
        const std::string trace = ReadText(dir + "/t");
        EXPECT_EQ(trace.substr(0, 10), "0 delay 5\n");
        // back() and size() - 2 below need text.
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.back(), '\n');
        // Starts before the final newline to find the one ending the previous line. For "0 delay
        // 5\n5 exit 0\n", 19 characters, the search from 17 stops at 9 and the last line starts at
        // 10. With a single line, npos + 1 wraps to 0 and takes it whole.
        const std::size_t last = trace.rfind('\n', trace.size() - 2);
        EXPECT_EQ(trace.substr(last + 1), std::string(c.last_line) + "\n");
    }
}

}  // namespace
