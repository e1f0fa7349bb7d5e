// The graphics library: the PC services, the raster screen built on them,
// and palette variants and pixels by colour family.
#pragma once

#include "graph/palette.hpp"
#include "graph/pc/pc.hpp"
#include "graph/raster.hpp"
#include "math/types.hpp"
