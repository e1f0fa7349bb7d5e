// The settings, each described once: its name, its kind (which says how its
// value is checked), its lines of --help, where it applies and its name in
// the page's address. The parser, the nearest-name suggestion, --help, the
// page's query, the consumer test and the documentation's test all take
// what they need from SettingTable(). A host's or a recorder's own setting
// is one more entry; it reads the value through Settings::Value.
#pragma once

#include <span>
#include <string_view>

namespace pc {

enum class SettingKind {
    Host,     // a name of the registry of hosts
    Keys,     // N:C or N:0:S items; set but blank is refused
    Recorded, // a file or folder name that the recorders check
    Text,     // any text: a file name
    Choice,   // one of a few words, the first the default
    Foreign,  // read by a library, not by the layer: --help names it
};

// Where a setting applies.
enum SettingWhere : unsigned {
    InHeadless = 1,
    InWindow = 2,
    InTerminal = 4,
    InPage = 8,
    Native = InHeadless | InWindow | InTerminal,  // the native builds' hosts
    Everywhere = Native | InPage,
};

// Where a setting's lines of --help come from: the table, or the recorders
// (which know the formats of the build): their outputs' or their pictures'
// lines, given at the first entry that says so.
enum class SettingHelpFrom { Table, RecordersOutputs, RecordersPictures };

// A row of --help: "  NAMEFORM" padded to a column, then its text, whose
// further lines ("\n") are indented to that column.
struct SettingHelp {
    const char* form = nullptr;  // after the name, e.g. "=N:C,..."; nullptr: no row
    const char* text = nullptr;
};

struct Setting {
    const char* name;
    SettingKind kind;
    const char* choices[5];   // Choice: the default first, then the others
    SettingHelp help[2];      // a second row for a second form of the value
    unsigned where;           // SettingWhere
    const char* query;        // its name in the page's address; nullptr: not there
    const char* query_on;     // there a 0/1 flag: the value when 1; nullptr: the value itself
    SettingHelpFrom help_from;
};

std::span<const Setting> SettingTable();

// The entry of `name`, or nullptr.
const Setting* FindSetting(std::string_view name);

}  // namespace pc
