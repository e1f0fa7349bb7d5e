// The graphics library: the PC services, and the raster screen built on them.
#pragma once

#include "graph/pc/pc.hpp"
#include "graph/raster.hpp"
#include "math/types.hpp"
