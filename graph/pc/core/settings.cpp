// The settings read from the environment: PCHOST_* parsed and checked
// against their grammar (the file system is paths.cpp's).
#include "graph/pc/core/settings.hpp"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>

#include "graph/pc/core/host.hpp"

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

// Whether `path` ends in `suffix` (lower case), in any case.
bool EndsWith(std::string_view path, std::string_view suffix)
{
    if (path.size() < suffix.size()) return false;
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        const char c = path[path.size() - suffix.size() + i];
        if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != suffix[i]) return false;
    }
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

// Levenshtein's distance: the fewest insertions, deletions and changes of
// one byte that make `a` into `b`.
std::size_t EditDistance(std::string_view a, std::string_view b)
{
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The one of `known` nearest `name` (in upper or lower case as `known` is).
template <std::size_t N>
std::string_view Nearest(std::string_view name, const std::string_view (&known)[N])
{
    std::string folded(name);
    const bool upper = !known[0].empty() && known[0][0] >= 'A' && known[0][0] <= 'Z';
    for (char& c : folded)
        if (upper && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        else if (!upper && c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    std::string_view nearest = known[0];
    std::size_t best = EditDistance(folded, nearest);
    for (const std::string_view k : known)
        if (const std::size_t d = EditDistance(folded, k); d < best) best = d, nearest = k;
    return nearest;
}

}  // namespace

bool GifName(std::string_view path) { return EndsWith(path, ".gif"); }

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
    if (const char* v = env("PCHOST_RECORD"); v && *v) (GifName(v) ? s.record_gif : s.record_dir) = v;
    if (const char* v = env("PCHOST_SCREENSHOT"); v && *v) {
        s.screenshot = v;
        if (!GifName(v) && !EndsWith(v, ".png")) {
            error = "PCHOST_SCREENSHOT: " + Quoted(v) + " does not end in .png or .gif (the two kinds of picture written)";
            return false;
        }
    }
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

namespace {

// The length of the UTF-8 character at value[at], 0 if the bytes there are
// not one (a stray continuation byte, a cut or overlong sequence, a
// surrogate, past U+10FFFF).
std::size_t Utf8Length(std::string_view value, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(value[i]); };
    const unsigned char lead = byte(at);
    const std::size_t n = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (n == 0 || at + n > value.size()) return 0;
    for (std::size_t i = 1; i < n; ++i)
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
    const unsigned char second = n > 1 ? byte(at + 1) : 0;
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second >= 0x90))
        return 0;
    return n;
}

}  // namespace

std::string Quoted(std::string_view value)
{
    constexpr std::size_t Shown = 60;  // bytes of the value, never part of a character
    const char hex[] = "0123456789abcdef";
    const auto escaped = [&hex](std::string& out, unsigned char c) { out += {'\\', 'x', hex[c >> 4], hex[c & 15]}; };
    std::string out = "\"";
    std::size_t at = 0;
    while (at < value.size()) {
        const std::size_t n = Utf8Length(value, at);
        if (at + std::max<std::size_t>(n, 1) > Shown) break;
        const auto c = static_cast<unsigned char>(value[at]);
        if (n == 0) escaped(out, c);  // not UTF-8: the byte itself
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\r') out += "\\r";
        else if (c == '"' || c == '\\') out += {'\\', char(c)};
        else if (c < 0x20 || c == 0x7F) escaped(out, c);
        else if (c == 0xC2 && static_cast<unsigned char>(value[at + 1]) < 0xA0) {
            escaped(out, c);  // U+0080..U+009F: C1 controls, which terminals obey
            escaped(out, static_cast<unsigned char>(value[at + 1]));
        } else out.append(value.substr(at, n));
        at += std::max<std::size_t>(n, 1);
    }
    out += '"';
    if (at < value.size()) out += "...";
    return out;
}

}  // namespace pc
