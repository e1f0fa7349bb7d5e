// The table of the settings. Order: the order of --help and of the checks
// (the first bad setting is the one reported).
#include "graph/pc/core/setting_table.hpp"

namespace pc {
namespace {

// A row is read by position, so a value left out in the middle shifts the rest; unused ones are
// written {} or nullptr. A Choice row lists the words it takes, and a default named in its help
// text is the first of them: "0", "fit", "drawn", "auto". A row whose last field points to the
// recorders leaves its help empty here, as its lines come from them. Help text breaks its lines
// with "\n" inside one string, and the last line has none.
constexpr Setting Table[] = {
    // Its --help rows are the registry's hosts.
    {"PCHOST", SettingKind::Host, {}, {}, Everywhere, nullptr, nullptr, SettingHelpFrom::Table},
    {"PCHOST_KEYS", SettingKind::Keys, {},
     {{"=N:C,...", "scripted keys: key C (1..255) enters the queue when\n"
                   "the N-th delay call returns; N:0:S an extended key of\n"
                   "scan code S. Set but blank is an error; unset, keys\n"
                   "come from the window or the terminal"}},
     Everywhere, "keys", nullptr, SettingHelpFrom::Table},
    // Their --help rows are the recorders'.
    {"PCHOST_RECORD", SettingKind::Recorded, {}, {}, Native, nullptr, nullptr, SettingHelpFrom::RecordersOutputs},
    {"PCHOST_SCREENSHOT", SettingKind::Recorded, {}, {}, Native, nullptr, nullptr, SettingHelpFrom::RecordersOutputs},
    {"PCHOST_TRACE", SettingKind::Text, {}, {{"=FILE", "one line per PC event"}}, Everywhere, "trace",
     "/dev/trace", SettingHelpFrom::Table},  // the page's device (web/page.js): lines to the console
    {"PCHOST_REALTIME", SettingKind::Choice, {"0", "1"},
     {{"=1", "headless delay really sleeps (default 0; keys typed at\n"
             "the terminal make it so too)"}},
     InHeadless, nullptr, nullptr, SettingHelpFrom::Table},
    {"PCHOST_SCALE", SettingKind::Choice, {"fit", "integer"},
     {{"=fit", "fills the window at 4:3 (the default); integer: whole\n"
               "multiples only"}},
     InWindow, nullptr, nullptr, SettingHelpFrom::Table},
    {"PCHOST_VIEW", SettingKind::Choice, {"drawn", "memory"},
     {{"=drawn", "every pixel the frame drew, as a PC monitor showed it\n"
                 "while drawing (the default); memory: display memory at\n"
                 "the pause only"}},
     Everywhere, "view", nullptr, SettingHelpFrom::Table},
    // Its --help rows are the picture formats', through the recorders.
    {"PCHOST_CAPTURE", SettingKind::Choice, {"screen", "shown"}, {}, Native, nullptr, nullptr,
     SettingHelpFrom::RecordersPictures},
    {"PCHOST_TERMINAL", SettingKind::Choice, {"auto", "symbols", "sixel", "kitty", "iterm"},
     {{"=auto", "the terminal host's drawing: what the terminal is known\n"
                "to take (the default); symbols (coloured cells), sixel,\n"
                "kitty or iterm. Where there is no display and standard\n"
                "output is a terminal, the terminal host is the default's\n"
                "stand-in (PCHOST=sdl keeps the refusal)"}},
     InTerminal, nullptr, nullptr, SettingHelpFrom::Table},
    {"SDL_VIDEODRIVER", SettingKind::Foreign, {}, {{nullptr, "honoured as SDL documents them"}}, InWindow, nullptr,
     nullptr, SettingHelpFrom::Table},
    {"SDL_AUDIODRIVER", SettingKind::Foreign, {}, {{nullptr, "honoured as SDL documents them"}}, InWindow, nullptr,
     nullptr, SettingHelpFrom::Table},
};

}  // namespace

// The span views the static table without copying it, so it stays valid for the whole run, and its
// length follows the rows: a new one needs no count changed.
std::span<const Setting> SettingTable() { return Table; }

// The whole name must match, case included: "PCHOST" finds its own row and not PCHOST_KEYS, and
// "pchost" finds none. A caller has to test for nullptr.
const Setting* FindSetting(std::string_view name)
{
    // Taken by reference, so that the address returned is that of the row in the table; a copy
    // would be gone on return.
    for (const Setting& s : Table)
        if (name == s.name) return &s;
    return nullptr;
}

}  // namespace pc
