// The settings read from the environment: PCHOST_* parsed and checked
// against their grammar (the file system is paths.cpp's).
#include "graph/pc/core/settings.hpp"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <span>
#include <string_view>
#include <vector>

#include "graph/pc/base/nearest.hpp"
#include "graph/pc/core/host.hpp"
#include "graph/pc/core/recorder.hpp"
#include "graph/pc/core/setting_table.hpp"

namespace pc {
namespace {

// A decimal number in [lo, hi], the whole of `text`.
bool Number(std::string_view text, unsigned long lo, unsigned long hi, unsigned long& out)
{
    // Nine digits at most keep v below 1000000000, so the sum cannot overflow even a 32-bit
    // unsigned long; leading zeros count towards the nine.
    if (text.empty() || text.size() > 9) return false;
    unsigned long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + unsigned(c - '0');
    }
    // Until every check has passed, out keeps the caller's value.
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The result is a view into the caller's text, not a copy; text of blanks only gives an empty
// view.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && Blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && Blank(s.back())) s.remove_suffix(1);
    return s;
}

// Splits the list at commas and each item at colons, appending to keys, then sorts by delay.
// "5:65, 2:0:72" gives {5, 65, 0} and {2, 0, 72}, and the sort puts the second first. On a bad
// item, the keys before it stay in the vector.
bool ParseKeys(std::string_view list, std::vector<ScriptedKey>& keys, std::string& error)
{
    if (Trim(list).empty()) {
        // As $UNSET gives: taken as "no keys", a headless run would never end.
        error = "PCHOST_KEYS: empty; give keys as N:C items, e.g. PCHOST_KEYS=1000:32, "
                "or unset it for keys from the terminal";
        return false;
    }
    std::size_t index = 0;
    bool more = true;
    while (more) {
        const std::size_t comma = list.find(',');
        const std::string_view item = Trim(list.substr(0, comma));
        // A comma promises another item, even with nothing after it: "5:65," goes round again with
        // an empty item 2, which is refused.
        more = comma != std::string_view::npos;
        list = more ? list.substr(comma + 1) : std::string_view{};
        ++index;
        // N:C or N:0:S
        std::string_view parts[3];
        std::size_t n = 0;
        std::string_view rest = item;
        bool too_many = false;
        while (true) {
            const std::size_t colon = rest.find(':');
            // Tested before storing, so a fourth part never runs past the array: "1:0:72:9" stops
            // here with three parts stored.
            if (n == 3) { too_many = true; break; }
            parts[n++] = rest.substr(0, colon);
            if (colon == std::string_view::npos) break;
            rest = rest.substr(colon + 1);
        }
        unsigned long when = 0, ch = 0, scan = 0;
        // Only the item's ends were trimmed, so a blank beside a colon, as in "5: 65", fails as a
        // digit.
        bool ok = !too_many && n >= 2 && Number(parts[0], 1, 999999999, when);
        if (ok && n == 2) ok = Number(parts[1], 1, 255, ch);
        // The middle part is compared as text, so "00" is refused. ch stays 0, which marks an
        // extended key.
        if (ok && n == 3) ok = parts[1] == "0" && Number(parts[2], 1, 255, scan);
        if (!ok) {
            error = "PCHOST_KEYS: item " + std::to_string(index) + " " + Quoted(item) +
                    " is not N:C (N >= 1, C 1..255) or N:0:S (S 1..255)";
            return false;
        }
        // Both codes were held to 255 above, so the casts to Byte lose nothing.
        keys.push_back({when, Byte(ch), Byte(scan)});
    }
    // Keys of one delay call enter in the order given.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const ScriptedKey& a, const ScriptedKey& b) { return a.after_delay < b.after_delay; });
    return true;
}

// Checks `value` of `setting` by its kind, taking what the core keeps of it
// beyond its text (the keys).
bool Check(const Setting& setting, const char* value, Settings& s, std::string& error)
{
    const std::string name = setting.name;
    switch (setting.kind) {
    case SettingKind::Host:
        if (FindHost(value)) return true;
        error = name + ": unknown host " + Quoted(value) + "; this build has " + HostNames();
        return false;
    case SettingKind::Keys: s.keys_scripted = true; return ParseKeys(value, s.keys, error);
    case SettingKind::Choice: {
        std::vector<std::string_view> words;
        for (const char* word : setting.choices)
            if (word) words.push_back(word);
        // The match is exact, case included.
        if (std::find(words.begin(), words.end(), std::string_view(value)) != words.end()) return true;
        error = name + ": " + Quoted(value) + " is not ";
        // Three words a, b, c are joined as "a, b or c".
        for (std::size_t i = 0; i < words.size(); ++i)
            error += std::string(i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + std::string(words[i]);
        // Of more than two words, the nearest is named.
        if (words.size() > 2) error += "; did you mean " + std::string(Nearest(value, words)) + "?";
        return false;
    }
    // Nothing is checked here for these: ReadSettings has the recorders judge the Recorded ones
    // later, and skips Foreign ones before calling Check.
    case SettingKind::Recorded:
    case SettingKind::Text:
    case SettingKind::Foreign: return true;
    }
    return true;
}

}  // namespace

// The view points into values, so it holds only while that vector and its strings are unchanged.
std::string_view Settings::Value(std::string_view name) const
{
    for (const auto& [n, v] : values)
        if (n == name) return v;
    return {};
}

// Goes through the table in order, checking and storing each value, and fills the plain fields
// from the stored text at the end. It stops at the first bad setting, leaving s partly filled, so
// s is to be used only after true.
bool ReadSettings(EnvReader env, Settings& s, std::string& error)
{
    s = Settings{};
    const std::span<const Setting> table = SettingTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Setting& setting = table[i];
        if (setting.kind == SettingKind::Foreign) continue;
        const char* v = env(setting.name);
        // Set to the empty string counts as unset, except for the keys.
        if (!v || (!*v && setting.kind != SettingKind::Keys)) {
            // Storing the default lets Value answer with a real word for a choice that was not
            // given.
            if (setting.kind == SettingKind::Choice) s.values.emplace_back(setting.name, setting.choices[0]);
        } else {
            if (!Check(setting, v, s, error)) return false;
            // The text is copied before the next call of env, since getenv may reuse its buffer.
            s.values.emplace_back(setting.name, v);
        }
        // After the last of the recorders' settings, the recorders' own
        // checks of what they say.
        if (setting.kind == SettingKind::Recorded && (i + 1 == table.size() || table[i + 1].kind != SettingKind::Recorded)) {
            // These two fields are set early because the recorders' checks receive s. Entries
            // further down the table are not in it yet, and the other fields still hold their
            // defaults.
            s.record = s.Value("PCHOST_RECORD");
            s.screenshot = s.Value("PCHOST_SCREENSHOT");
            for (const Recorder* recorder : Recorders())
                if (recorder->check_settings && !recorder->check_settings(s, error)) return false;
        }
    }
    s.host = s.Value("PCHOST");
    s.trace = s.Value("PCHOST_TRACE");
    s.realtime = s.Value("PCHOST_REALTIME") == "1";
    s.integer_scale = s.Value("PCHOST_SCALE") == "integer";
    s.view = s.Value("PCHOST_VIEW") == "memory" ? Settings::View::Memory : Settings::View::Drawn;
    s.shown_captures = s.Value("PCHOST_CAPTURE") == "shown";
    // The position of the word in the table becomes the enum value, so the choices must stand in
    // the order of TerminalMode: the word at index 2 selects Sixel.
    const Setting* terminal = FindSetting("PCHOST_TERMINAL");
    for (int i = 0; terminal && i < int(std::size(terminal->choices)) && terminal->choices[i]; ++i)
        if (s.Value("PCHOST_TERMINAL") == terminal->choices[i]) s.terminal_mode = Settings::TerminalMode(i);
    return true;
}

bool CheckSettingNames(const char* const* environment, std::string& error)
{
    std::vector<std::string_view> known;
    for (const Setting& setting : SettingTable())
        if (setting.kind != SettingKind::Foreign) known.push_back(setting.name);
    constexpr std::string_view Prefix = "PCHOST_";
    for (const char* const* at = environment; at && *at; ++at) {
        const std::string_view entry = *at;
        // Without '=' find gives npos, and the whole entry is taken as the name.
        const std::string_view name = entry.substr(0, entry.find('='));
        // The prefix includes the underscore, so PCHOST itself is passed over, as are names
        // shorter than the prefix.
        if (name.substr(0, Prefix.size()) != Prefix) continue;
        if (std::find(known.begin(), known.end(), name) != known.end()) continue;
        // A name in the wrong case is nearest its own.
        error = Quoted(name) + " is not a setting; did you mean " + std::string(Nearest(name, known)) + "?";
        return false;
    }
    return true;
}

}  // namespace pc
