/*
 * Turns points of a 3D world into screen pixels through one view kept in globals. InitPlotting
 * fills the sines, cosines and their products once, so MapCoordinates needs no trigonometry per
 * point; InitPerspective adds the projection kind, offset and distance. InitPlotting has to come
 * first, while without InitPerspective the projection stays parallel with no offset. The point
 * plotters reduce their input to Cartesian coordinates and go through MapCoordinates to Plot;
 * DrawLine3D maps two ends for Draw.
 */
#include "graph/view3d.hpp"

#include <cmath>

#include "graph/raster.hpp"
#include "math/ieee.hpp"
#include "math/scalar.hpp"
#include "math/vector.hpp"

std::int16_t CentreX, CentreY;
std::int16_t Angl, Tilt;
float CosA, SinA, CosB, SinB;
float CosACosB, SinASinB, CosASinB, SinACosB;
Boolean PerspectivePlot;
float Mx, My, Mz;
float ds;

void InitPlotting(std::int16_t Ang, std::int16_t Tlt)
{
    CentreX = 159;
    CentreY = 99;
    Angl = Ang;
    Tilt = Tlt;
    CosA = ToFloat(CosD(Angl));
    SinA = ToFloat(SinD(Angl));
    CosB = ToFloat(CosD(Tilt));
    SinB = ToFloat(SinD(Tilt));
    CosACosB = ToFloat(double(CosA) * CosB);
    SinASinB = ToFloat(double(SinA) * SinB);
    CosASinB = ToFloat(double(CosA) * SinB);
    SinACosB = ToFloat(double(SinA) * CosB);
}

void InitPerspective(Boolean Perspective, float x, float y, float z, float m)
{
    PerspectivePlot = Perspective;
    Mx = x;
    My = y;
    Mz = z;
    ds = m;
}

void MapCoordinates(float X, float Y, float Z, std::int16_t* Xp, std::int16_t* Yp)
{
    const float Xt = ToFloat((double(X) * CosA + Mx) - double(Y) * SinA);
    const float Yt = ToFloat(((double(X) * SinASinB + My) + double(Y) * CosASinB) + double(Z) * CosB);
    std::int16_t column, row;
    if (PerspectivePlot) {
        // Angles 0, Mz = ds = 300: the point (10, 300, 0) has Zt = 600, so its column offset is
        // 300 * 10 / 600 = 5 and it lands on column 164.
        const float Zt = ToFloat(((double(X) * SinACosB + Mz) + double(Y) * CosACosB) - double(Z) * SinB);
        // Zt = 0 gives an infinity or NaN, which Round turns into -32768.
        column = Round(ToFloat(Quotient(double(ds) * Xt, Zt)));
        row = Round(ToFloat(Quotient(double(ds) * Yt, Zt)));
    } else {
        column = Round(Xt);
        row = Round(Yt);
    }
    *Xp = std::int16_t(column + CentreX);
    *Yp = std::int16_t(CentreY - row);
}

void CartesianPlot3D(float X, float Y, float Z, Byte Color)
{
    std::int16_t Xp, Yp;
    MapCoordinates(X, Y, Z, &Xp, &Yp);
    Plot(Xp, Yp, Color);
}

void CylindricalPlot3D(float Rho, float Theta, float Z, Byte Color)
{
    const float t = ToFloat(Radians(Theta));
    const float X = ToFloat(std::cos(double(t)) * Rho);
    const float Y = ToFloat(std::sin(double(t)) * Rho);
    CartesianPlot3D(X, Y, Z, Color);
}

void SphericalPlot3D(float R, float Theta, float Phi, Byte Color)
{
    const float t = ToFloat(Radians(Theta));
    const float p = ToFloat(Radians(Phi));
    // sin(t) * R is the distance from the Z axis, which Phi then splits into X and Y.
    const float X = ToFloat((std::sin(double(t)) * R) * std::cos(double(p)));
    const float Y = ToFloat((std::sin(double(t)) * R) * std::sin(double(p)));
    const float Z = ToFloat(std::cos(double(t)) * R);
    CartesianPlot3D(X, Y, Z, Color);
}

void DrawLine3D(const float* Pnt1, const float* Pnt2, Byte Color)
{
    float x1, y1, z1, x2, y2, z2;
    UnVec(Pnt1, &x1, &y1, &z1);
    UnVec(Pnt2, &x2, &y2, &z2);
    std::int16_t Xp1, Yp1, Xp2, Yp2;
    MapCoordinates(x1, y1, z1, &Xp1, &Yp1);
    MapCoordinates(x2, y2, z2, &Xp2, &Yp2);
    // Keep the ends in this order: Draw's pixels depend on direction, so erasing a segment takes
    // the same Pnt1 and Pnt2.
    Draw(Xp1, Yp1, Xp2, Yp2, Color);
}
