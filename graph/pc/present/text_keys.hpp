// Typed text into PC keys: the character codes of the PC's code page 437.
#pragma once

#include "math/types.hpp"

namespace pc {

// The code page 437 character code of a Unicode code point; 0 when it has none
// (control characters included, which arrive as keys of their own).
Byte Cp437(unsigned long code_point);

// Hands `key` (the key queue's QueueKey) each character of UTF-8 text that
// code page 437 has; others are dropped.
using KeyOut = bool (*)(Byte ch, Byte scan);
void QueueText(const char* utf8, KeyOut key);

}  // namespace pc
