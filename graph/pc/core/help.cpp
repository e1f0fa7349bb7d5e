// --help and --version: the help text, kept in this one place and one screen
// long, for the programs that hand the layer their command line.
#include "graph/pc/core/help.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "graph/pc/core/host.hpp"
#include "graph/pc/core/recorder.hpp"
#include "pcgraph_version.hpp"

namespace pc {
namespace {

// "$0" stands for the program's name.
constexpr const char* HelpText =
    R"(Usage: $0 [--help | --version]
$D

$0 is a program on pcgraph )" PCGRAPH_VERSION_STRING R"(: it draws in 320 x 200 with 256 colours
and uses the PC's keyboard, speaker and timer, all served by a host chosen
with PCHOST. It takes no other arguments.

Keys in the window:
  any key       ends the animation after its frame
  Alt+Enter     fullscreen on and off
$K  Closing the window, Ctrl+C or SIGTERM end it as a key does.

Settings, environment variables read at start:
$H  PCHOST_KEYS=N:C,...  scripted keys: key C (1..255) enters the queue when
                       the N-th delay call returns; N:0:S an extended key of
                       scan code S. Set but blank is an error; unset, keys
                       come from the window or the terminal
$R  PCHOST_TRACE=FILE    one line per PC event
  PCHOST_REALTIME=1    headless delay really sleeps (default 0; keys typed at
                       the terminal make it so too)
  PCHOST_SCALE=fit     fills the window at 4:3 (the default); integer: whole
                       multiples only
  PCHOST_VIEW=drawn    every pixel the frame drew, as a PC monitor showed it
                       while drawing (the default); memory: display memory at
                       the pause only
$P  PCHOST_TERMINAL=auto the terminal host's drawing: what the terminal is known
                       to take (the default); symbols (coloured cells), sixel,
                       kitty or iterm. Where there is no display and standard
                       output is a terminal, the terminal host is the default's
                       stand-in (PCHOST=sdl keeps the refusal)
  SDL_VIDEODRIVER, SDL_AUDIODRIVER are honoured as SDL documents them.

Exit status: 0 normal end (also after a first Ctrl+C or SIGTERM), 1 the
libraries' fatal conditions, 2 the host could not serve the run (one line on
standard error, "pchost: ..."), 128+N ended at once by a second signal N.
)";

// The host lines of the settings, from the registry: "  PCHOST=sdl  ...".
std::string HostLines()
{
    std::string lines;
    for (const Host* host : Hosts()) {
        std::string line = "  PCHOST=" + std::string(host->name);
        line.resize(std::max<std::size_t>(line.size() + 1, 23), ' ');
        lines += line + host->summary + (host == Hosts().front() ? " (the default)\n" : "\n");
    }
    return lines;
}

// The recorders' lines of one part of the help.
std::string RecorderLines(HelpPart part)
{
    std::string lines;
    for (const Recorder* recorder : Recorders()) lines += recorder->help(part);
    return lines;
}

// `text` with $0 the program's name as shown, $F as its captures' file
// names begin, $D its description, $H the hosts, and $K, $R and $P the
// recorders' lines (HelpPart).
std::string Expand(std::string_view text, std::string_view name, std::string_view description)
{
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '$' && at + 1 < text.size() && std::strchr("0FDHKRP", text[at + 1])) {
            const char key = text[++at];
            if (key == '0') out += ShownName(name);
            else if (key == 'F') out += FileStem(name);
            else if (key == 'D') out += description;
            else if (key == 'H') out += HostLines();
            else
                out += Expand(RecorderLines(key == 'K'   ? HelpPart::Keys
                                            : key == 'R' ? HelpPart::Outputs
                                                         : HelpPart::Pictures),
                              name, description);
        } else {
            out += text[at];
        }
    }
    return out;
}

}  // namespace

int AnswerArguments(int argc, const char* const* argv, const char* description, std::FILE* out,
                    std::string& error)
{
    std::string name = argc > 0 && argv[0] && *argv[0] ? argv[0] : "program";
    if (const std::size_t slash = name.rfind('/'); slash != std::string::npos && slash + 1 < name.size())
        name.erase(0, slash + 1);
    std::string answer;
    for (int i = 1; i < argc && answer.empty(); ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") answer = Expand(HelpText, name, description ? description : "");
        else if (arg == "--version") answer = Expand("$0 (pcgraph) " PCGRAPH_VERSION_STRING "\n", name, "");
        else {
            error = "unknown argument " + Quoted(arg) + "; " + ShownName(name) + " --help says what it takes";
            return 2;
        }
    }
    if (answer.empty()) return -1;
    const bool written = std::fwrite(answer.data(), 1, answer.size(), out) == answer.size();
    if (std::fflush(out) != 0 || !written || std::ferror(out)) {
        error = std::string("cannot write the answer to standard output: ") + std::strerror(errno ? errno : EIO);
        return 2;
    }
    return 0;
}

}  // namespace pc
