#include <cmath>

#include "graph/raster.hpp"
#include "math/ieee.hpp"
#include "math/scalar.hpp"
#include "threebody/bodies.hpp"

std::int16_t oVx1, oVy1, oAx1, oAy1, oVx2, oVy2, oAx2, oAy2, oVx3, oVy3, oAx3, oAy3;
std::int16_t MSize;
std::int16_t x, y;

void InitMeters()
{
    MSize = 30;
    Circle(MSize, MSize, MSize - 4, Blue);
    oVx1 = MSize;
    oVy1 = MSize;
    oAx1 = MSize;
    oAy1 = MSize;
    oVx2 = MSize;
    oVy2 = MSize;
    oAx2 = MSize;
    oAy2 = MSize;
    oVx3 = MSize;
    oVy3 = MSize;
    oAx3 = MSize;
    oAy3 = MSize;
}

void Meter(float dx, float dy, std::int16_t* xt, std::int16_t* yt, std::int16_t Radius, std::int16_t Color)
{
    Draw(MSize, MSize, *xt, *yt, 0);
    // A zero vector gives an infinite r, and a NaN tip that Round puts off the screen.
    const float r = ToFloat(Quotient(double(Radius), std::sqrt(SqrFP(dx) + SqrFP(dy))) - 10.0);
    // 16-bit sums: the conversions back to int16_t wrap.
    x = static_cast<std::int16_t>(Round(ToFloat(double(dx) * double(r))) + MSize);
    y = static_cast<std::int16_t>(MSize - Round(ToFloat(double(dy) * double(r))));
    *xt = x;
    *yt = y;
    Draw(MSize, MSize, x, y, static_cast<Byte>(Color));
}
