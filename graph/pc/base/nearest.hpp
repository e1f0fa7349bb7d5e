// The nearest of known names to one given: "did you mean ...?".
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace pc {

// Levenshtein's distance: the fewest insertions, deletions and changes of
// one byte that make `a` into `b`.
std::size_t EditDistance(std::string_view a, std::string_view b);

// The name of `known` (not empty) at the least edit distance from `name`
// taken in the case of `known` (upper case when its first name begins so,
// else lower case), the first of those as near.
std::string_view Nearest(std::string_view name, std::span<const std::string_view> known);

}  // namespace pc
