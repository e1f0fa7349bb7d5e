// The real threebody binary's outputs as a whole: two settings that name one
// file, and answers to --help and --version that cannot be written.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "testing/child.hpp"

namespace {

const std::string program = THREEBODY_PROGRAM;

std::set<std::string> Held(const std::string& dir)
{
    std::set<std::string> names = FolderNames(dir);
    names.erase("stdout");
    names.erase("stderr");
    return names;
}

// Outputs that would overwrite one another, by name or through a link to
// their folder, are refused at start with one line; nothing is made.
TEST(Outputs, SettingsThatNameOneFileAreRefused)
{
    const struct {
        const char* what;
        std::map<std::string, std::string> env;
        const char* message;  // "" for a run that succeeds
    } cases[] = {
        {"trace and record", {{"PCHOST_TRACE", "a.gif"}, {"PCHOST_RECORD", "a.gif"}}, "name the same file"},
        {"trace and screenshot", {{"PCHOST_TRACE", "s.png"}, {"PCHOST_SCREENSHOT", "./s.png"}}, "name the same file"},
        {"screenshot and record", {{"PCHOST_SCREENSHOT", "a.gif"}, {"PCHOST_RECORD", "sub/../a.gif"}},
         "name the same file"},
        {"through a link to the folder", {{"PCHOST_TRACE", "sub/a.gif"}, {"PCHOST_RECORD", "alias/a.gif"}},
         "name the same file"},
        {"a trace named like a frame", {{"PCHOST_TRACE", "d/frame-000003.png"}, {"PCHOST_RECORD", "d"}},
         "is named as a frame of PCHOST_RECORD"},
        {"a screenshot named like a frame", {{"PCHOST_SCREENSHOT", "alias/frame-000001.png"}, {"PCHOST_RECORD", "sub"}},
         "is named as a frame of PCHOST_RECORD"},
        {"a trace beside the frames", {{"PCHOST_TRACE", "d/trace.txt"}, {"PCHOST_RECORD", "d"}}, ""},
        {"a screenshot named like no frame", {{"PCHOST_SCREENSHOT", "d/frame-3.png"}, {"PCHOST_RECORD", "d"}}, ""},
        {"the same name in two folders", {{"PCHOST_TRACE", "sub/a.gif"}, {"PCHOST_RECORD", "a.gif"}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = FreshFolder("collide");
        ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0777), 0);
        ASSERT_EQ(symlink("sub", (dir + "/alias").c_str()), 0);
        auto env = c.env;
        env.insert({{"PCHOST", "headless"}, {"PCHOST_KEYS", "5:32"}});
        const RunResult run = RunProgram(program, dir, env);
        if (!*c.message) {
            EXPECT_EQ(run.status, 0) << run.err;
            continue;
        }
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(Held(dir), (std::set<std::string>{"alias", "sub"}));
        EXPECT_TRUE(FolderNames(dir + "/sub").empty());
    }
}

// --help and --version that cannot be written say so and exit 2: standard
// output closed, full (a private copy of the full device), or a pipe whose
// reader has gone.
TEST(Outputs, AnAnswerThatCannotBeWrittenFails)
{
    for (const char* argument : {"--help", "--version"})
        for (const char* output : {"", ">&-", ">full", "| nobody"}) {
            SCOPED_TRACE(std::string(argument) + " " + output);
            const std::string dir = FreshFolder("answer");
            if (mknod((dir + "/full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) GTEST_SKIP() << "no mknod";
            const std::string script = dir + "/answer.sh";
            const bool piped = output[0] == '|';
            std::ofstream(script) << "#!/bin/sh\nexec '" << program << "' " << argument << " " << (piped ? "" : output)
                                  << "\n";
            chmod(script.c_str(), 0755);
            const RunResult run = FinishProgram(StartProgram(script, dir, {}, "/dev/null", {}, piped ? 1 : -1));
            if (!*output) {
                EXPECT_EQ(run.status, 0);
                EXPECT_NE(run.out.find("pcgraph"), std::string::npos);
                EXPECT_EQ(run.err, "");
                continue;
            }
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
            EXPECT_EQ(run.err.rfind("pchost: cannot write the answer to standard output: ", 0), 0u) << run.err;
        }
}

}  // namespace
