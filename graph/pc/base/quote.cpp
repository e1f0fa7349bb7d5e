#include "graph/pc/base/quote.hpp"

#include <algorithm>

namespace pc {

std::string Quoted(std::string_view value)
{
    constexpr std::size_t Shown = 60;
    std::size_t cut = std::min(value.size(), Shown);
    while (cut < value.size() && cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80)
        --cut;  // not inside a UTF-8 character
    std::string out = "\"";
    for (const char ch : value.substr(0, cut)) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\r') out += "\\r";
        else if (c == '"' || c == '\\') out += {'\\', ch};
        else if (c < 0x20 || c == 0x7F) {
            const char hex[] = "0123456789abcdef";
            out += {'\\', 'x', hex[c >> 4], hex[c & 15]};
        } else out += ch;
    }
    out += '"';
    if (cut < value.size()) out += "...";
    return out;
}

}  // namespace pc
