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
#include "graph/pc/core/setting_table.hpp"
#include "graph/pc/present/window_keys.hpp"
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
$K  Closing the window, Ctrl+C or SIGTERM end it as a key does.

Settings, environment variables read at start:
$S
Exit status: 0 normal end (also after a first Ctrl+C or SIGTERM), 1 the
libraries' fatal conditions, 2 the host could not serve the run (one line on
standard error, "pchost: ..."), 128+N ended at once by a second signal N.
)";

// The recorders' lines of one part of the help.
std::string RecorderLines(HelpPart part)
{
    std::string lines;
    for (const Recorder* recorder : Recorders()) lines += recorder->help(part);
    return lines;
}

// A row of a list: "  " + `left` padded to `column`, then `text`, its
// further lines indented to the column.
std::string Row(std::string_view left, std::string_view text, std::size_t column)
{
    std::string row = "  " + std::string(left);
    row.resize(std::max(row.size() + 1, column), ' ');
    for (const char c : text) row += c == '\n' ? "\n" + std::string(column, ' ') : std::string(1, c);
    return row + "\n";
}

// The settings, from their table: PCHOST's rows are the registry's hosts,
// the recorders give theirs, and the settings read by a library are named
// together.
std::string SettingLines()
{
    constexpr std::size_t Column = 23;
    std::string lines, foreign, foreign_text;
    SettingHelpFrom given = SettingHelpFrom::Table;  // the recorders' part given last
    for (const Setting& setting : SettingTable()) {
        if (setting.help_from != SettingHelpFrom::Table) {
            if (setting.help_from != given)
                lines += RecorderLines(setting.help_from == SettingHelpFrom::RecordersOutputs ? HelpPart::Outputs
                                                                                             : HelpPart::Pictures);
            given = setting.help_from;
            continue;
        }
        given = SettingHelpFrom::Table;
        if (setting.kind == SettingKind::Host) {
            for (const Host* host : Hosts())
                lines += Row(std::string(setting.name) + "=" + host->name,
                             std::string(host->summary) + (host == Hosts().front() ? " (the default)" : ""), Column);
        } else if (setting.kind == SettingKind::Foreign) {
            foreign += (foreign.empty() ? "" : ", ") + std::string(setting.name);
            foreign_text = setting.help[0].text;
        } else {
            for (const SettingHelp& row : setting.help)
                if (row.form) lines += Row(std::string(setting.name) + row.form, row.text, Column);
        }
    }
    if (!foreign.empty()) lines += "  " + foreign + " are " + foreign_text + ".\n";
    return lines;
}

// `text` with $0 the program's name as shown, $F as its captures' file
// names begin, $D its description, $K the window's keys (the recorders'
// with theirs) and $S the settings.
std::string Expand(std::string_view text, std::string_view name, std::string_view description)
{
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '$' && at + 1 < text.size() && std::strchr("0FDKS", text[at + 1])) {
            const char key = text[++at];
            if (key == '0') out += ShownName(name);
            else if (key == 'F') out += FileStem(name);
            else if (key == 'D') out += description;
            else if (key == 'K')
                out += Expand(WindowKeyLines(WindowAction::Fullscreen) + RecorderLines(HelpPart::Keys), name, description);
            else out += Expand(SettingLines(), name, description);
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
