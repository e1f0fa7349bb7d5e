// The Windows system layer (run under wine): files put in place through a
// temporary that the system deletes, names in any script, a record folder on
// a drive, the settings' environment as UTF-8, and the sleep a console event
// cuts short.
#include <windows.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graph/pc/core/settings.hpp"
#include "graph/pc/os/clock.hpp"
#include "graph/pc/os/files.hpp"
#include "graph/pc/os/process.hpp"
#include "graph/pc/os/windows/console.hpp"
#include "graph/pc/os/write.hpp"
#include "testing/child.hpp"

namespace {

// Runs the file and process calls against the system itself: the file tests start from a
// FreshFolder, then compare the names and contents found there with those expected. A write in
// steps goes from BeginFile through WriteAll to CommitFile or AbandonFile, and a PendingFile
// carries the open handle and the target path between them. The process tests touch the
// environment and the console event, which the whole process shares.
TEST(WindowsFiles, PutInPlaceWholeUnderANameInAnyScript)
{
    const std::string dir = FreshFolder("папка-文件");
    const std::string path = dir + "/снимок.png";
    std::string error;
    ASSERT_TRUE(pc::WriteFileNew(path, "first", 5, error)) << error;
    EXPECT_FALSE(pc::WriteFileNew(path, "other", 5, error));
    // errno is looked at before ReadText opens the file and can change it.
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(ReadText(path), "first");
    ASSERT_TRUE(pc::WriteFileReplacing(path, "second", 6, error)) << error;
    EXPECT_EQ(ReadText(path), "second");
    // A single name also shows that neither the refused write nor the replacing one left its
    // temporary behind.
    EXPECT_EQ(FolderNames(dir), (std::set<std::string>{"снимок.png"}));
}

TEST(WindowsFiles, ATemporaryGoesWithItsHandle)
{
    const std::string dir = FreshFolder("temporaries");
    std::string error;
    pc::PendingFile file;
    ASSERT_TRUE(pc::BeginFile(dir + "/a.gif", file, error)) << error;
    EXPECT_EQ(FolderNames(dir).size(), 1u);  // the temporary, under its own name
    // As when the run is killed: the system closes the handle, and the file goes.
    CloseHandle(HANDLE(file.out.raw));
    // Forget the closed handle, or AbandonFile below would be given a value that the system may
    // have handed out again.
    file.out = {};
    EXPECT_TRUE(FolderNames(dir).empty());
    pc::AbandonFile(file);
}

TEST(WindowsFiles, ACommitThatFindsTheNameTakenStaysPending)
{
    const std::string dir = FreshFolder("taken");
    std::string error;
    ASSERT_TRUE(pc::WriteFileNew(dir + "/a", "old", 3, error)) << error;
    pc::PendingFile file;
    ASSERT_TRUE(pc::BeginFile(dir + "/a", file, error)) << error;
    ASSERT_EQ(pc::WriteAll(file.out, "new", 3), 3u);
    EXPECT_FALSE(pc::CommitFile(file, false, error));
    EXPECT_EQ(errno, EEXIST);
    // The commit reads the target from file.path when called, so a new path is enough to try again
    // with the bytes already written.
    file.path = dir + "/b";
    ASSERT_TRUE(pc::CommitFile(file, false, error)) << error;
    EXPECT_EQ(ReadText(dir + "/a"), "old");
    EXPECT_EQ(ReadText(dir + "/b"), "new");
    EXPECT_EQ(FolderNames(dir), (std::set<std::string>{"a", "b"}));
}

TEST(WindowsFiles, LeftTemporariesOfGoneRunsAreRemoved)
{
    const std::string dir = FreshFolder("left");
    std::string error;
    ASSERT_TRUE(pc::WriteFileNew(dir + "/a.gif.part-abcdef", "x", 1, error)) << error;  // a run that is gone
    pc::PendingFile held;
    ASSERT_TRUE(pc::BeginFile(dir + "/a.gif", held, error)) << error;  // a run that is going on
    pc::RemoveLeftTemporaries(dir, [](std::string_view stem) { return stem == "a.gif"; });
    const std::set<std::string> names = FolderNames(dir);
    EXPECT_EQ(names.count("a.gif.part-abcdef"), 0u);
    // The one name left is the temporary of the file still held open; abandoning it empties the
    // folder.
    EXPECT_EQ(names.size(), 1u);
    pc::AbandonFile(held);
    EXPECT_TRUE(FolderNames(dir).empty());
}

TEST(WindowsFiles, ARecordFolderIsMadeOnADriveWithItsParents)
{
    std::string dir = FreshFolder("drive");
    for (char& c : dir)
        if (c == '/') c = '\\';
    pc::Settings s;
    s.record = "Z:" + dir + "\\a\\b";  // wine's drive for the root of Linux's files
    std::vector<std::string> made;
    std::string error;
    ASSERT_TRUE(pc::CheckPaths(s, made, error)) << error;
    // Just the folders that were missing are listed, parent before child, so RemoveFolders can
    // take them back and leave the one that was there before.
    EXPECT_EQ(made, (std::vector<std::string>{"Z:" + dir + "\\a", s.record}));
    EXPECT_TRUE(pc::IsFolder(s.record));
    pc::RemoveFolders(made);
    EXPECT_FALSE(pc::IsFolder("Z:" + dir + "\\a"));
}

TEST(WindowsProcess, SettingsAreReadAsUtf8)
{
    // Set through the wide call, so the UTF-8 text expected below has to come from a conversion.
    ASSERT_EQ(_wputenv_s(L"PCHOST_TEST_FOLDER", L"\u043f\u0430\u043f\u043a\u0430"), 0);
    const char* value = pc::EnvironmentValue("PCHOST_TEST_FOLDER");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(std::string(value), "папка");
    bool listed = false;
    for (const char* const* e = pc::Environment(); *e; ++e) listed = listed || std::string(*e) == "PCHOST_TEST_FOLDER=папка";
    EXPECT_TRUE(listed);
    // An empty value removes the variable, so later tests do not see it.
    _wputenv_s(L"PCHOST_TEST_FOLDER", L"");
}

TEST(WindowsProcess, TheProgramIsNamedWithoutExe) { EXPECT_EQ(pc::ProgramName(), "unit_tests"); }

TEST(WindowsProcess, AConsoleEventEndsASleep)
{
    pc::CatchEndSignals([](int) {});
    ASSERT_NE(pc::ConsoleEventArrived(), nullptr);
    // Set before the sleep begins: the sleep must notice an event that has already arrived, not
    // wait out its 60 seconds.
    SetEvent(pc::ConsoleEventArrived());
    EXPECT_FALSE(pc::SleepUntil(pc::Clock::now() + std::chrono::seconds(60)));
    const auto soon = pc::Clock::now() + std::chrono::milliseconds(2);
    // One event cuts one sleep; this one has to run to its end.
    EXPECT_TRUE(pc::SleepUntil(soon));
    EXPECT_GE(pc::Clock::now(), soon);
}

}  // namespace
