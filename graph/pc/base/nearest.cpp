/*
 * Finds the known name closest to a given one: Nearest folds the name to the list's case, then
 * scores the entries with EditDistance and keeps the lowest.
 */
#include "graph/pc/base/nearest.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace pc {

std::size_t EditDistance(std::string_view a, std::string_view b)
{
    // One row of the distance table is enough: before pass i, row[j] is the cost of turning the
    // first i - 1 bytes of a into the first j of b.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Kept because the next line overwrites it, and column j + 1 needs it as its diagonal.
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string_view Nearest(std::string_view name, std::span<const std::string_view> known)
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

}  // namespace pc
