/*
 * Turns arbitrary bytes into text fit for messages and file names. Utf8Length is the shared
 * decoder: Quoted advances by its result and escapes the bytes it rejects, while Utf8Text fails at
 * the first rejection. ShownName hands names that aren't plain to Quoted; FileStem substitutes
 * bytes instead, so its result needs no quotes.
 */
#include "graph/pc/base/quote.hpp"

#include <algorithm>

namespace pc {
namespace {

// The length of the UTF-8 character at value[at], 0 if the bytes there are
// not one (a stray continuation byte, a cut or overlong sequence, a
// surrogate, past U+10FFFF).
std::size_t Utf8Length(std::string_view value, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(value[i]); };
    const unsigned char lead = byte(at);
    // C0 and C1 could only begin overlong forms, and F5 upward would exceed U+10FFFF, so they
    // yield 0 as continuation bytes do.
    const std::size_t n = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (n == 0 || at + n > value.size()) return 0;
    for (std::size_t i = 1; i < n; ++i)
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
    const unsigned char second = n > 1 ? byte(at + 1) : 0;
    // Some leads restrict the second byte further: below A0 after E0 or below 90 after F0 is
    // overlong, A0 and up after ED is a surrogate.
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
        // Tested before appending: a 3-byte character at offset 58 is left out whole, as 61 > 60.
        // A rejected byte counts as one, so the loop still advances.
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
    // Only the break above leaves at short of the end.
    if (at < value.size()) out += "...";
    return out;
}

bool Utf8Text(std::string_view bytes)
{
    for (std::size_t at = 0, n; at < bytes.size(); at += n)
        if ((n = Utf8Length(bytes, at)) == 0) return false;
    return true;
}

std::string ShownName(std::string_view name)
{
    const bool plain = !name.empty() && name.size() <= 60 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
               c == '-';
    });
    return plain ? std::string(name) : Quoted(name);
}

std::string FileStem(std::string_view name)
{
    std::string stem(name.substr(0, 64));
    for (char& c : stem)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
              c == '-'))
            c = '_';
    if (stem.empty()) stem = "pcgraph";
    // Follows the empty check, which guarantees that stem[0] exists.
    if (stem[0] == '.' || stem[0] == '-') stem[0] = '_';
    return stem;
}

}  // namespace pc
