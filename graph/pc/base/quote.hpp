// A value as a message shows it (the layer's messages, the page's lines).
#pragma once

#include <string>
#include <string_view>

namespace pc {

// `value` quoted, control characters escaped (\n, \x1b), cut to 60 bytes
// (never inside a UTF-8 character) with "..." after.
std::string Quoted(std::string_view value);

}  // namespace pc
