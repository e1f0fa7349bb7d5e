// The programs' command line and the settings' names, as a user meets them.
#include <gtest/gtest.h>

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

TEST(CommandLine, HostsAndSettingsAreNamedFromWhatTheBuildHas)
{
    const std::pair<std::map<std::string, std::string>, std::string> cases[] = {
        {{{"PCHOST_SCREENSHOTS", "typo.png"}},
         "pchost: \"PCHOST_SCREENSHOTS\" is not a setting; did you mean PCHOST_SCREENSHOT?\n"},
        {{{"PCHOST_TRAC", "t.txt"}}, "pchost: \"PCHOST_TRAC\" is not a setting; did you mean PCHOST_TRACE?\n"},
        {{{"PCHOST_realtime", "1"}}, "pchost: \"PCHOST_realtime\" is not a setting; did you mean PCHOST_REALTIME?\n"},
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
