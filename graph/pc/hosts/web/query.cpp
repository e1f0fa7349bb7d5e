// The page's address as the program's settings, and what else the page takes
// from the program rather than doing it again: the scale of the screen. The
// page calls these once the runtime stands and before main runs.
//
// ?keys=1000:32&view=memory&trace=1: a name of the settings' table's page
// names (setting_table.hpp) with its value, which goes into the program's
// environment as the setting (its grammar is the program's to check, with
// the program's message), or a 0/1 flag that gives the setting the page's
// own value (trace=1: the page's device, whose lines go to the console);
// hashes=1 is the tests' flag.
#include <cstdlib>
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "graph/pc/base/nearest.hpp"
#include "graph/pc/base/quote.hpp"
#include "graph/pc/core/host.hpp"
#include "graph/pc/hosts/web/query.hpp"
#include "graph/pc/present/present.hpp"

extern "C" {
// Takes the address's query ("?..."): "" when it is good (then the
// settings stand in the environment), else one line naming what is wrong.
const char* pchost_web_query(const char* search);
// The page's names of the settings that take a value, for its messages:
// "keys PCHOST_KEYS,view PCHOST_VIEW".
const char* pchost_web_query_names();
// The whole multiple of 320 x 240 at which the screen is shown in an area
// of w x h CSS pixels: the largest that fits, at least 1.
int pchost_web_scale(int w, int h);
}

namespace pc {
namespace {

bool hashing = false;
constexpr std::string_view TestFlag = "hashes";  // a fingerprint of every frame

// + is a space and %XY the byte XY, as forms encode them; a % without two
// hex digits stands.
std::string PercentDecoded(std::string_view part)
{
    const auto hex = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    std::string out;
    for (std::size_t i = 0; i < part.size(); ++i) {
        if (part[i] == '%' && i + 2 < part.size() && hex(part[i + 1]) >= 0 && hex(part[i + 2]) >= 0) {
            out += char(hex(part[i + 1]) * 16 + hex(part[i + 2]));
            i += 2;
        } else {
            out += part[i] == '+' ? ' ' : part[i];
        }
    }
    return out;
}

bool InQuery(const Setting& s) { return s.query && (s.where & InPage); }

std::string Check(std::string_view search)
{
    if (!search.empty() && search.front() == '?') search.remove_prefix(1);
    std::vector<std::string_view> names;
    for (const Setting& s : SettingTable())
        if (InQuery(s)) names.push_back(s.query);
    std::vector<std::pair<const char*, std::string>> env;
    std::vector<std::pair<const char*, const char*>> flags;  // set to 1
    bool hashes = false;
    while (!search.empty()) {
        const std::size_t amp = search.find('&');
        const std::string_view pair = search.substr(0, amp);
        search = amp == std::string_view::npos ? std::string_view{} : search.substr(amp + 1);
        if (pair.empty()) continue;
        const std::size_t eq = pair.find('=');
        const std::string name = PercentDecoded(pair.substr(0, eq));
        const std::string value = PercentDecoded(eq == std::string_view::npos ? "" : pair.substr(eq + 1));
        const Setting* setting = nullptr;
        for (const Setting& s : SettingTable())
            if (InQuery(s) && name == s.query) setting = &s;
        if (!setting && name != TestFlag)
            return ShownName(name) + " is not a setting; did you mean " +
                   std::string(Nearest(Utf8Text(name) ? name : "", names)) + "?";
        if (!Utf8Text(value)) return name + ": " + Quoted(value) + " is not UTF-8 text";
        if (value.find('\0') != std::string::npos) return name + ": " + Quoted(value) + " holds a NUL character";
        if (setting && !setting->query_on) {
            env.emplace_back(setting->name, value);
            continue;
        }
        if (value != "0" && value != "1") return name + ": " + Quoted(value) + " is not 0 or 1";
        if (!setting) hashes = value == "1";
        else if (value == "1") flags.emplace_back(setting->name, setting->query_on);
        else std::erase_if(flags, [&](const auto& f) { return f.first == setting->name; });
    }
    for (const auto& [variable, value] : env) setenv(variable, value.c_str(), 1);
    for (const auto& [variable, value] : flags) setenv(variable, value, 1);
    hashing = hashes;
    return "";
}

}  // namespace

bool PageHashing() { return hashing; }

}  // namespace pc

const char* pchost_web_query(const char* search)
{
    static std::string error;
    error = pc::Check(search ? search : "");
    return error.c_str();
}

const char* pchost_web_query_names()
{
    static std::string names;
    names.clear();
    for (const pc::Setting& s : pc::SettingTable())
        if (pc::InQuery(s) && !s.query_on) names += (names.empty() ? "" : ",") + std::string(s.query) + " " + s.name;
    return names.c_str();
}

int pchost_web_scale(int w, int h)
{
    const pc::Rect r = pc::PictureRect(w, h, true);
    return r.w >= pc::LogicalWidth ? r.w / pc::LogicalWidth : 1;
}
