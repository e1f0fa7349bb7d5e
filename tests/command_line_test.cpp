// The programs' command line and the settings' names, as a user meets them.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct Shell {
    int status = -1;
    std::string out;  // standard output and error
};

// Runs `command` (no single quotes) through the shell with no PCHOST variable but `env`.
Shell RunShell(const std::string& env, const std::string& command)
{
    const std::string line = "env -u PCHOST -u PCHOST_KEYS -u DISPLAY -u WAYLAND_DISPLAY " + env + " sh -c '" + command +
                             "' </dev/null 2>&1";
    Shell r;
    FILE* p = popen(line.c_str(), "r");
    if (!p) return r;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, p)) > 0;) r.out.append(chunk, n);
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

const std::string Threebody = THREEBODY_PROGRAM;
const std::string Gallery = GALLERY_PROGRAM;
const std::string Own = OWN_ARGUMENTS_PROGRAM;
const std::string Scripted = "PCHOST=headless PCHOST_KEYS=1:27";

TEST(CommandLine, TheProgramsAnswerAndRefuse)
{
    struct Case {
        std::string env, command;
        int status;
        std::string starts;  // what the output begins with
        std::string holds;   // and holds somewhere
    };
    const Case cases[] = {
        {"", Threebody + " --help", 0, "Usage: threebody [--help | --version]\nThree bodies", "128+N"},
        {"", Threebody + " -h", 0, "Usage: threebody", "PCHOST=headless"},
        {"", Gallery + " --help", 0, "Usage: gallery", "A tour of the graphics library"},
        {"", Threebody + " --version", 0, "threebody (pcgraph) ", ""},
        // Answering needs no good setting: nothing is opened or checked.
        {"PCHOST=nosuch PCHOST_SCREENSHOTS=x", Gallery + " --version", 0, "gallery (pcgraph) ", ""},
        {Scripted, Threebody + " frames", 2, "pchost: unknown argument \"frames\"; threebody --help", ""},
        {Scripted, Threebody + " --version extra", 0, "threebody (pcgraph)", ""},
        // An answer that cannot be written is a failure.
        {"", Threebody + " --help 2>&1 >&-", 2, "pchost: cannot write the answer", ""},
        // A program that calls pc::Start() keeps its arguments, --help too.
        {Scripted, Own + " --help -x", 0, "--help\n-x\n", ""},
    };
    for (const Case& c : cases) {
        const Shell r = RunShell(c.env, c.command);
        EXPECT_EQ(r.status, c.status) << c.command << "\n" << r.out;
        EXPECT_EQ(r.out.substr(0, c.starts.size()), c.starts) << c.command;
        EXPECT_NE(r.out.find(c.holds), std::string::npos) << c.command << "\n" << r.out;
        if (c.status == 2) {
            EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one line: " << r.out;
        }
    }
}

TEST(CommandLine, HostsAndSettingsAreNamedFromWhatTheBuildHas)
{
    const std::pair<std::string, std::string> cases[] = {
        {"PCHOST=nosuch", "pchost: PCHOST: unknown host \"nosuch\"; this build has "},
        {"PCHOST_SCREENSHOTS=typo.png", "pchost: \"PCHOST_SCREENSHOTS\" is not a setting; did you mean PCHOST_SCREENSHOT?\n"},
        {"PCHOST_TRAC=t.txt", "pchost: \"PCHOST_TRAC\" is not a setting; did you mean PCHOST_TRACE?\n"},
        {"PCHOST_realtime=1", "pchost: \"PCHOST_realtime\" is not a setting; did you mean PCHOST_REALTIME?\n"},
    };
    for (const auto& [env, message] : cases) {
        const Shell r = RunShell(Scripted + " " + env, Threebody);
        EXPECT_EQ(r.status, 2) << env;
        EXPECT_EQ(r.out.substr(0, message.size()), message) << env;
    }
    const Shell r = RunShell("PCHOST=nosuch", Threebody);
    EXPECT_NE(r.out.find("headless"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;
}

}  // namespace
