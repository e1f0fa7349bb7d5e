// The graphics library: the PC services, the raster screen built on them,
// palette variants and pixels by colour family, a 3D view with plotting,
// and the axis and palette display.
#pragma once

#include "graph/axis.hpp"
#include "graph/palette.hpp"
#include "graph/pc/pc.hpp"
#include "graph/raster.hpp"
#include "graph/view3d.hpp"
#include "math/types.hpp"
