/*
 * Draws one frame: the triangle and the bodies, then the simulation step and the six needles.
 * Afterwards the same shapes are painted over in colour 0. The screen positions are worked out
 * before Step moves the bodies, so the erasing calls meet the pixels that were drawn.
 */
#include "graph/pc/pc.hpp"
#include "graph/raster.hpp"
#include "math/scalar.hpp"
#include "threebody/bodies.hpp"

std::int16_t Xp1, Yp1, Xp2, Yp2, Xp3, Yp3;

namespace {

// Screen column and row of a world position; the sums wrap at 16 bits.
std::int16_t Column(float wx) { return static_cast<std::int16_t>(Trunc(wx) + 160); }
std::int16_t Row(float wy) { return static_cast<std::int16_t>(100 - Trunc(wy)); }

void Triangle(Byte color)
{
    Draw(Xp1, Yp1, Xp2, Yp2, color);
    Draw(Xp2, Yp2, Xp3, Yp3, color);
    Draw(Xp3, Yp3, Xp1, Yp1, color);
}

void Bodies(Byte c1, Byte c2, Byte c3)
{
    Circle(Xp1, Yp1, M1, c1);
    Circle(Xp2, Yp2, M2, c2);
    Circle(Xp3, Yp3, M3, c3);
}

}  // namespace

void Frame()
{
    // At the start X1 = -40 gives column 120, and Y1 = 0 gives row 100.
    Xp1 = Column(X1);
    Yp1 = Row(Y1);
    Xp2 = Column(X2);
    Yp2 = Row(Y2);
    Xp3 = Column(X3);
    Yp3 = Row(Y3);

    Triangle(Blue);
    Bodies(Red, Green, White);
    Step();
    Meter(Vx1, Vy1, &oVx1, &oVy1, 25, DarkRed);
    Meter(Ax1, Ay1, &oAx1, &oAy1, 12, Red);
    Meter(Vx2, Vy2, &oVx2, &oVy2, 25, DarkGreen);
    Meter(Ax2, Ay2, &oAx2, &oAy2, 12, Green);
    Meter(Vx3, Vy3, &oVx3, &oVy3, 25, Grey);
    Meter(Ax3, Ay3, &oAx3, &oAy3, 12, White);
    Triangle(0);
    delay(5);
    Bodies(0, 0, 0);
}
