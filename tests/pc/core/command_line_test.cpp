// The programs' command line and the settings' names, as a user meets them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "testing/child.hpp"

namespace {

const std::string Threebody = THREEBODY_PROGRAM;
const std::string Gallery = GALLERY_PROGRAM;
const std::string Own = OWN_ARGUMENTS_PROGRAM;
const std::map<std::string, std::string> Scripted = {{"PCHOST", "headless"}, {"PCHOST_KEYS", "1:27"}};

RunResult RunWith(const std::string& program, const std::vector<std::string>& arguments,
                  const std::map<std::string, std::string>& env)
{
    return FinishProgram(StartProgram(program, FreshFolder("command-line"), env, "/dev/null", arguments));
}

TEST(CommandLine, TheProgramsAnswerAndRefuse)
{
    const std::map<std::string, std::string> none;
    struct Case {
        std::string program;
        std::vector<std::string> arguments;
        std::map<std::string, std::string> env;
        int status;
        std::string starts;  // what the output (standard output, else error) begins with
        std::string holds;   // and holds somewhere
    };
    const Case cases[] = {
        {Threebody, {"--help"}, none, 0, "Usage: threebody [--help | --version]\nThree bodies", "128+N"},
        {Threebody, {"-h"}, none, 0, "Usage: threebody", "PCHOST=headless"},
        {Gallery, {"--help"}, none, 0, "Usage: gallery", "A tour of the graphics library"},
        {Threebody, {"--version"}, none, 0, "threebody (pcgraph) ", ""},
        // Answering needs no good setting: nothing is opened or checked.
        {Gallery, {"--version"}, {{"PCHOST", "nosuch"}, {"PCHOST_SCREENSHOTS", "x"}}, 0, "gallery (pcgraph) ", ""},
        {Threebody, {"frames"}, Scripted, 2, "pchost: unknown argument \"frames\"; threebody --help", ""},
        {Threebody, {"--version", "extra"}, Scripted, 0, "threebody (pcgraph)", ""},
        // A program that calls pc::Start() keeps its arguments, --help too.
        {Own, {"--help", "-x"}, Scripted, 0, "--help\n-x\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program + " " + (c.arguments.empty() ? "" : c.arguments[0]));
        const RunResult r = RunWith(c.program, c.arguments, c.env);
        const std::string& shown = r.out.empty() ? r.err : r.out;
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        EXPECT_EQ(shown.substr(0, c.starts.size()), c.starts);
        EXPECT_NE(shown.find(c.holds), std::string::npos) << shown;
        if (c.status == 2) {
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        }
    }
}

// The program's name (argv[0]) is shown like any value: plain as it is,
// else quoted, escaped and cut, in the refusal and in --help alike. The
// program is started through a link of that name (as under an emulator the
// name can only be given so).
TEST(CommandLine, TheProgramsNameIsQuotedWhereItIsShown)
{
    const struct {
        const char* what;
        std::string name, shown;
    } cases[] = {
        {"plain", "threebody", "threebody"},
        {"a line break", "evil\nname", "\"evil\\nname\""},
        {"an escape sequence", "\x1b[31mred", "\"\\x1b[31mred\""},
        {"a C1 control", "\xc2\x9b" "31m", "\"\\xc2\\x9b31m\""},
        {"long", std::string(250, 'n'), "\"" + std::string(60, 'n') + "\"..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string link = FreshFolder("program-name") + "/" + c.name;
        ASSERT_EQ(symlink(Threebody.c_str(), link.c_str()), 0);
        const RunResult refused = RunWith(link, {"--bogus"}, {});
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.err, "pchost: unknown argument \"--bogus\"; " + c.shown + " --help says what it takes\n");
        const RunResult help = RunWith(link, {"--help"}, {});
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.out.substr(0, help.out.find('\n') + 1), "Usage: " + c.shown + " [--help | --version]\n");
        for (const std::string& line : Lines(help.out)) {
            EXPECT_LT(line.size(), 200u) << line.substr(0, 100);
            for (const char ch : line) EXPECT_FALSE(ch >= 0 && ch < 0x20) << line;
            EXPECT_EQ(line.find("\xc2\x9b"), std::string::npos) << line;
        }
    }
}

TEST(CommandLine, HostsAndSettingsAreNamedFromWhatTheBuildHas)
{
    const std::pair<std::map<std::string, std::string>, std::string> cases[] = {
        {{{"PCHOST_SCREENSHOTS", "typo.png"}},
         "pchost: \"PCHOST_SCREENSHOTS\" is not a setting; did you mean PCHOST_SCREENSHOT?\n"},
        {{{"PCHOST_TRAC", "t.txt"}}, "pchost: \"PCHOST_TRAC\" is not a setting; did you mean PCHOST_TRACE?\n"},
        {{{"PCHOST_realtime", "1"}}, "pchost: \"PCHOST_realtime\" is not a setting; did you mean PCHOST_REALTIME?\n"},
        // The window's measurements are no setting of the program's.
        {{{"PCHOST_WINDOW_STATS", "sub"}},
         "pchost: \"PCHOST_WINDOW_STATS\" is not a setting; did you mean PCHOST_SCREENSHOT?\n"},
    };
    for (const auto& [setting, message] : cases) {
        auto env = Scripted;
        env.insert(setting.begin(), setting.end());
        const RunResult r = RunWith(Threebody, {}, env);
        EXPECT_EQ(r.status, 2) << message;
        EXPECT_EQ(r.err, message);
    }
    const RunResult r = RunWith(Threebody, {}, {{"PCHOST", "nosuch"}, {"PCHOST_KEYS", "1:27"}});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("pchost: PCHOST: unknown host \"nosuch\"; this build has ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("headless"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
}

}  // namespace
