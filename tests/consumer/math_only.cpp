#include "math/math.hpp"
