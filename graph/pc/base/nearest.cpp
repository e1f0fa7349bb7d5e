#include "graph/pc/base/nearest.hpp"

#include <algorithm>
#include <vector>

namespace pc {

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

std::string_view Nearest(std::string_view name, std::span<const std::string_view> known)
{
    std::string_view nearest = known[0];
    std::size_t best = EditDistance(name, nearest);
    for (const std::string_view k : known)
        if (const std::size_t d = EditDistance(name, k); d < best) best = d, nearest = k;
    return nearest;
}

}  // namespace pc
