// The numeric library: scalar helpers over 32-bit floats and 16-bit integers.
#pragma once

#include "math/ieee.hpp"
#include "math/scalar.hpp"
#include "math/types.hpp"
