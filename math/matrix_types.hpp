// The 4 x 4 matrix of the 3D transforms: four rows of four floats.
#pragma once

using FDA = float[4];
using Matx4x4 = FDA[4];
