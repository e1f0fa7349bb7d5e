// One global 3D view, and points and segments of a 3D world projected onto
// the screen through it.
//
// View space: Xt right, Yt up on the screen, Zt away from the viewer. With
// Angl = Tilt = 0, world X points right, Z up and Y away (depth). Angl turns
// the scene about world Z (+X toward +Y); Tilt then tips the view about the
// screen's horizontal axis (at 90 the viewer looks down world Z). One world
// unit is one pixel in the parallel projection, and at depth ds in the
// perspective one. Screen positions are 16-bit and clipped by Plot and Draw.
#pragma once

#include <cstdint>

#include "math/types.hpp"

extern std::int16_t CentreX, CentreY;  // screen position of the view's origin: 159, 99
extern std::int16_t Angl, Tilt;        // degrees
extern float CosA, SinA, CosB, SinB;   // of Angl (A) and Tilt (B)
extern float CosACosB, SinASinB, CosASinB, SinACosB;
extern Boolean PerspectivePlot;        // non-zero: perspective; zero: parallel
extern float Mx, My, Mz;               // offset of the scene in view space
extern float ds;                       // projection distance of the perspective

// Sets the view: turn Ang and tilt Tlt in degrees.
void InitPlotting(std::int16_t Ang, std::int16_t Tlt);
// Chooses the projection (non-zero: perspective) and stores the offset
// (x, y, z), added in view space after the turn and tilt, and the distance m.
// The perspective divides by the depth, to which z is added, with the eye at
// depth 0: z must exceed the scene's radius to keep it in front of the eye.
// InitPerspective(1, 0, 0, 300, 300) shows a scene about the origin at its
// size at depth 300; with z = 0 the eye is inside it and points scatter.
void InitPerspective(Boolean Perspective, float x, float y, float z, float m);
// The screen column and row of the world point (X, Y, Z). In the perspective
// projection, a point in the viewer's own plane (Zt = 0) has no image: it
// goes to column and row -32768 + the centre, off the screen.
void MapCoordinates(float X, float Y, float Z, std::int16_t* Xp, std::int16_t* Yp);
void CartesianPlot3D(float X, float Y, float Z, Byte Color);
// Rho from the Z axis, Theta degrees from +X toward +Y, height Z.
void CylindricalPlot3D(float Rho, float Theta, float Z, Byte Color);
// R from the origin, Theta degrees from +Z, Phi degrees from +X toward +Y.
void SphericalPlot3D(float R, float Theta, float Phi, Byte Color);
// The screen segment between the projections of two points (float vectors).
void DrawLine3D(const float* Pnt1, const float* Pnt2, Byte Color);
