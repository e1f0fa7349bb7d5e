// The web host's side of the page's address (query.cpp).
#pragma once

namespace pc {

// Whether the address asked for a fingerprint of every frame (the tests).
bool PageHashing();

}  // namespace pc
