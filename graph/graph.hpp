// The graphics library: the PC services, the raster screen built on them,
// palette variants and pixels by colour family (with the families' names,
// graph/colours.hpp), a 3D view with plotting, and the axis and palette
// display.
#pragma once

#if __cplusplus < 202002L
#error "pcgraph's headers need C++20: compile with -std=c++20 (g++ 10 or newer)"
#endif

#include "graph/axis.hpp"
#include "graph/colours.hpp"
#include "graph/palette.hpp"
#include "graph/pc/pc.hpp"
#include "graph/raster.hpp"
#include "graph/view3d.hpp"
#include "math/types.hpp"
