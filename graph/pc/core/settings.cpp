// The settings read from the environment: PCHOST_* parsed and checked
// against their grammar (the file system is paths.cpp's).
#include "graph/pc/core/settings.hpp"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>

#include "graph/pc/base/nearest.hpp"
#include "graph/pc/core/host.hpp"
#include "graph/pc/core/recorder.hpp"

namespace pc {
namespace {

// A decimal number in [lo, hi], the whole of `text`.
bool Number(std::string_view text, unsigned long lo, unsigned long hi, unsigned long& out)
{
    if (text.empty() || text.size() > 9) return false;
    unsigned long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + unsigned(c - '0');
    }
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && Blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && Blank(s.back())) s.remove_suffix(1);
    return s;
}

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
            if (n == 3) { too_many = true; break; }
            parts[n++] = rest.substr(0, colon);
            if (colon == std::string_view::npos) break;
            rest = rest.substr(colon + 1);
        }
        unsigned long when = 0, ch = 0, scan = 0;
        bool ok = !too_many && n >= 2 && Number(parts[0], 1, 999999999, when);
        if (ok && n == 2) ok = Number(parts[1], 1, 255, ch);
        if (ok && n == 3) ok = parts[1] == "0" && Number(parts[2], 1, 255, scan);
        if (!ok) {
            error = "PCHOST_KEYS: item " + std::to_string(index) + " " + Quoted(item) +
                    " is not N:C (N >= 1, C 1..255) or N:0:S (S 1..255)";
            return false;
        }
        keys.push_back({when, Byte(ch), Byte(scan)});
    }
    // Keys of one delay call enter in the order given.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const ScriptedKey& a, const ScriptedKey& b) { return a.after_delay < b.after_delay; });
    return true;
}

// A setting of two values: `usual` (the default, also when unset or empty)
// gives false, `other` true; anything else is an error.
bool Choice(EnvReader env, const char* name, std::string_view usual, std::string_view other, bool& out,
            std::string& error)
{
    const char* v = env(name);
    if (!v || !*v) return true;
    if (v != usual && v != other) {
        error = std::string(name) + ": " + Quoted(v) + " is not " + std::string(usual) + " or " + std::string(other);
        return false;
    }
    out = v == other;
    return true;
}

}  // namespace

bool ReadSettings(EnvReader env, Settings& s, std::string& error)
{
    s = Settings{};
    if (const char* host = env("PCHOST"); host && *host) {
        if (!FindHost(host)) {
            error = "PCHOST: unknown host " + Quoted(host) + "; this build has " + HostNames();
            return false;
        }
        s.host = host;
    }
    if (const char* keys = env("PCHOST_KEYS")) {
        s.keys_scripted = true;
        if (!ParseKeys(keys, s.keys, error)) return false;
    }
    if (const char* v = env("PCHOST_RECORD"); v && *v) s.record = v;
    if (const char* v = env("PCHOST_SCREENSHOT"); v && *v) s.screenshot = v;
    // The recorders' own checks of what their settings say.
    for (const Recorder* recorder : Recorders())
        if (recorder->check_settings && !recorder->check_settings(s, error)) return false;
    if (const char* v = env("PCHOST_TRACE"); v && *v) s.trace = v;
    bool memory_view = false;
    if (!Choice(env, "PCHOST_REALTIME", "0", "1", s.realtime, error) ||
        !Choice(env, "PCHOST_SCALE", "fit", "integer", s.integer_scale, error) ||
        !Choice(env, "PCHOST_VIEW", "drawn", "memory", memory_view, error) ||
        !Choice(env, "PCHOST_CAPTURE", "screen", "shown", s.shown_captures, error))
        return false;
    s.view = memory_view ? Settings::View::Memory : Settings::View::Drawn;
    if (const char* v = env("PCHOST_TERMINAL"); v && *v) {
        static constexpr std::string_view Modes[] = {"auto", "symbols", "sixel", "kitty", "iterm"};
        const std::string_view* found = std::find(std::begin(Modes), std::end(Modes), std::string_view(v));
        if (found == std::end(Modes)) {
            error = "PCHOST_TERMINAL: " + Quoted(v) + " is not auto, symbols, sixel, kitty or iterm; did you mean " +
                    std::string(Nearest(v, Modes)) + "?";
            return false;
        }
        s.terminal_mode = Settings::TerminalMode(found - std::begin(Modes));
    }
    return true;
}

bool CheckSettingNames(const char* const* environment, std::string& error)
{
    static constexpr std::string_view Known[] = {"PCHOST",         "PCHOST_KEYS",  "PCHOST_RECORD",
                                                 "PCHOST_SCREENSHOT", "PCHOST_TRACE", "PCHOST_REALTIME",
                                                 "PCHOST_SCALE",   "PCHOST_VIEW",  "PCHOST_CAPTURE",
                                                 "PCHOST_TERMINAL"};
    constexpr std::string_view Prefix = "PCHOST_";
    for (const char* const* at = environment; at && *at; ++at) {
        const std::string_view entry = *at;
        const std::string_view name = entry.substr(0, entry.find('='));
        if (name.substr(0, Prefix.size()) != Prefix) continue;
        if (std::find(std::begin(Known), std::end(Known), name) != std::end(Known)) continue;
        // A name in the wrong case is nearest its own.
        error = Quoted(name) + " is not a setting; did you mean " + std::string(Nearest(name, Known)) + "?";
        return false;
    }
    return true;
}

}  // namespace pc
