/*
 * Turns the PCHOST variables into a Settings value and then checks that the paths in it can be
 * written. ReadSettings must run first, since CheckPaths looks only at what it stored. Both stop
 * at the first problem and return false with a one-line message, leaving it to the caller to end
 * the program. No output file is opened here; the one change made on disk is creating a missing
 * record folder.
 */
#include "graph/pc/settings.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace pc {
namespace {

// A decimal number in [lo, hi], the whole of `text`.
bool Number(std::string_view text, unsigned long lo, unsigned long hi, unsigned long& out)
{
    // Nine digits at most keep the value within 999999999, so it cannot overflow even a 32-bit
    // unsigned long. Leading zeros count towards the nine.
    if (text.empty() || text.size() > 9) return false;
    unsigned long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + unsigned(c - '0');
    }
    if (v < lo || v > hi) return false;
    // Written only on success; after a refusal the caller's value is unchanged.
    out = v;
    return true;
}

// Strips spaces only; a tab stays and makes the item invalid.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Reads items separated by commas: "1000:32, 5:0:72" gives character 32 after delay 1000 and
// extended key 72 after delay 5, and the sort then puts the second one first.
bool ParseKeys(std::string_view list, std::vector<ScriptedKey>& keys, std::string& error)
{
    std::size_t index = 0;
    bool more = !Trim(list).empty();  // an empty list scripts no keys
    while (more) {
        const std::size_t comma = list.find(',');
        const std::string_view item = Trim(list.substr(0, comma));
        // A comma promises another item, so "5:32," is refused: its item 2 is empty.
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
            // Checked before storing, so a fourth part, as in "1:0:72:9", is flagged instead of
            // written past the array.
            if (n == 3) { too_many = true; break; }
            parts[n++] = rest.substr(0, colon);
            if (colon == std::string_view::npos) break;
            rest = rest.substr(colon + 1);
        }
        unsigned long when = 0, ch = 0, scan = 0;
        bool ok = !too_many && n >= 2 && Number(parts[0], 1, 999999999, when);
        if (ok && n == 2) ok = Number(parts[1], 1, 255, ch);
        // The middle part must be exactly "0". The two-part form "5:0" is refused above, because C
        // starts at 1.
        if (ok && n == 3) ok = parts[1] == "0" && Number(parts[2], 1, 255, scan);
        if (!ok) {
            error = "PCHOST_KEYS: item " + std::to_string(index) + " \"" + std::string(item) +
                    "\" is not N:C (N >= 1, C 1..255) or N:0:S (S 1..255)";
            return false;
        }
        // The form not used leaves its value at 0, and ch == 0 is what marks an extended key for
        // QueueKey and getch.
        keys.push_back({when, Byte(ch), Byte(scan)});
    }
    // Keys of one delay call enter in the order given.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const ScriptedKey& a, const ScriptedKey& b) { return a.after_delay < b.after_delay; });
    return true;
}

// "F.png" gives ".", "/F.png" gives "/" and "out/F.png" gives "out".
std::string Folder(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool Writable(const char* variable, const std::string& path, bool folder, std::string& error)
{
    struct stat st {};
    if (folder) {
        // mkdir makes only the last folder of the path; a missing parent is an error.
        if (stat(path.c_str(), &st) != 0 && mkdir(path.c_str(), 0777) != 0) {
            error = std::string(variable) + ": cannot create the folder \"" + path + "\": " + std::strerror(errno);
            return false;
        }
        // Asked again because the folder may have just been made, and because an existing path may
        // be a plain file.
        if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            error = std::string(variable) + ": \"" + path + "\" is not a folder";
            return false;
        }
        if (access(path.c_str(), W_OK) != 0) {
            error = std::string(variable) + ": the folder \"" + path + "\" cannot be written";
            return false;
        }
        return true;
    }
    // The empty test must come first: back() on an empty string is undefined.
    if (path.empty() || path.back() == '/') {
        error = std::string(variable) + ": \"" + path + "\" is not a file name";
        return false;
    }
    // An existing file needs write permission of its own; for a missing one, the folder that will
    // hold it is tested below.
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode) || access(path.c_str(), W_OK) != 0) {
            error = std::string(variable) + ": \"" + path + "\" cannot be written";
            return false;
        }
        return true;
    }
    const std::string dir = Folder(path);
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || access(dir.c_str(), W_OK) != 0) {
        error = std::string(variable) + ": \"" + path + "\" cannot be written (no writable folder \"" + dir + "\")";
        return false;
    }
    return true;
}

}  // namespace

bool ReadSettings(EnvReader env, Settings& s, std::string& error)
{
    // Starts from the defaults, so nothing of an earlier read remains. After a failure the
    // settings read so far stay in s.
    s = Settings{};
    // An empty variable counts as not set, here and below, except for PCHOST_KEYS.
    if (const char* host = env("PCHOST"); host && *host) {
        const std::string_view h = host;
        if (h == "sdl") s.host = Settings::Host::Window;
        else if (h == "headless") s.host = Settings::Host::Headless;
        else {
            error = "PCHOST: unknown host \"" + std::string(h) + "\" (use sdl or headless)";
            return false;
        }
    }
    // No test for an empty value: PCHOST_KEYS= means scripted input with no keys, which differs
    // from leaving it unset.
    if (const char* keys = env("PCHOST_KEYS")) {
        s.keys_scripted = true;
        if (!ParseKeys(keys, s.keys, error)) return false;
    }
    if (const char* v = env("PCHOST_RECORD"); v && *v) s.record_dir = v;
    if (const char* v = env("PCHOST_SCREENSHOT"); v && *v) s.screenshot = v;
    if (const char* v = env("PCHOST_TRACE"); v && *v) s.trace = v;
    if (const char* v = env("PCHOST_REALTIME"); v && *v) {
        const std::string_view r = v;
        // Only these exact words pass; "yes" or "1 " is refused instead of silently taken as off.
        if (r != "0" && r != "1") {
            error = "PCHOST_REALTIME: \"" + std::string(r) + "\" is not 0 or 1";
            return false;
        }
        s.realtime = r == "1";
    }
    if (const char* v = env("PCHOST_SCALE"); v && *v) {
        const std::string_view r = v;
        if (r != "integer" && r != "fit") {
            error = "PCHOST_SCALE: \"" + std::string(r) + "\" is not integer or fit";
            return false;
        }
        s.integer_scale = r == "integer";
    }
    if (const char* v = env("PCHOST_VIEW"); v && *v) {
        const std::string_view r = v;
        if (r != "drawn" && r != "memory") {
            error = "PCHOST_VIEW: \"" + std::string(r) + "\" is not drawn or memory";
            return false;
        }
        s.view = r == "memory" ? Settings::View::Memory : Settings::View::Drawn;
    }
    return true;
}

bool CheckPaths(const Settings& s, std::string& error)
{
    // An empty path was not asked for and passes. A screenshot inside a record folder that does
    // not exist yet is refused, as that folder is made later.
    if (!s.screenshot.empty() && !Writable("PCHOST_SCREENSHOT", s.screenshot, false, error)) return false;
    if (!s.trace.empty() && !Writable("PCHOST_TRACE", s.trace, false, error)) return false;
    // Last, since it may create the folder.
    return s.record_dir.empty() || Writable("PCHOST_RECORD", s.record_dir, true, error);
}

}  // namespace pc
