// --help's lines of the window's own keys.
#include "graph/pc/present/window_keys.hpp"

#include <algorithm>

namespace pc {

std::string WindowKeyLines(WindowAction action, std::string_view text)
{
    constexpr std::size_t Column = 16;
    std::string lines;
    for (const WindowKey& k : WindowKeys) {
        if (k.action != action) continue;
        // A further key of the action ignores `text` and needs its own help, as a null pointer
        // cannot be appended.
        if (!lines.empty()) {
            lines += std::string(Column, ' ') + "(also " + k.shown + " " + k.help + ")\n";
            continue;
        }
        std::string row = "  " + std::string(k.shown);
        // At least one space follows the key: "  Ctrl+Shift+F5" has 15 characters and is padded to
        // 16.
        row.resize(std::max(row.size() + 1, Column), ' ');
        lines += row + std::string(text.empty() && k.help ? std::string_view(k.help) : text) + "\n";
    }
    return lines;
}

}  // namespace pc
