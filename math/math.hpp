// The numeric library: scalar helpers over 32-bit floats and 16-bit
// integers, vectors of three elements, and 4 x 4 transformation matrices.
#pragma once

#if __cplusplus < 202002L
#error "pcgraph's headers need C++20: compile with -std=c++20 (g++ 10 or newer)"
#endif

#include "math/ieee.hpp"
#include "math/matrix.hpp"
#include "math/scalar.hpp"
#include "math/types.hpp"
#include "math/vector.hpp"
