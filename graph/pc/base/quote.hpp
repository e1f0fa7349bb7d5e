// Values and names as messages and file names show them (the layer's
// messages, --help, the window's title, capture names, the page's lines).
#pragma once

#include <string>
#include <string_view>

namespace pc {

// `value` quoted, control characters escaped (\n, \x1b, the C1 ones as
// \xc2\x9b), bytes that are not UTF-8 as \x80, cut to 60 bytes (never
// inside a character) with "..." after.
std::string Quoted(std::string_view value);

// Whether `bytes` are UTF-8 text (no overlong form, no surrogate, at most
// U+10FFFF), as a strict decoder takes them.
bool Utf8Text(std::string_view bytes);

// A program's name as messages, --help and the window's title show it: as
// it is when plain ([A-Za-z0-9._-], 60 bytes at most), else Quoted.
std::string ShownName(std::string_view name);
// A program's name as a file name may hold it: [A-Za-z0-9._-] only (any
// other byte becomes '_'), 64 bytes at most, not hidden, not an option.
std::string FileStem(std::string_view name);

}  // namespace pc
