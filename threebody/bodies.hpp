// The state of the three bodies, their screen positions and the meter dial.
//
// World coordinates are pixels with the origin at screen column 160, row 100,
// x to the right and y upward. Masses are also the radii of the circles.
#pragma once

#include <cstdint>

extern std::int16_t M1, M2, M3;
extern float X1, Y1, X2, Y2, X3, Y3;
extern float Vx1, Vy1, Vx2, Vy2, Vx3, Vy3;
extern float Ax1, Ay1, Ax2, Ay2, Ax3, Ay3;
extern float dt;  // time step of one frame

// Per-step pair quantities: differences, distance then inverse cube distance,
// and the difference scaled by the inverse cube.
extern float Dx12, Dy12, Dx23, Dy23, Dx31, Dy31;
extern float D12, D23, D31;
extern float Tx12, Ty12, Tx23, Ty23, Tx31, Ty31;

// Screen column and row of each body for the current frame: drawn and erased there.
extern std::int16_t Xp1, Yp1, Xp2, Yp2, Xp3, Yp3;
// Needle tips as last drawn: o, then V(elocity) or A(cceleration), x or y, body.
extern std::int16_t oVx1, oVy1, oAx1, oAy1, oVx2, oVy2, oAx2, oAy2, oVx3, oVy3, oAx3, oAy3;
extern std::int16_t MSize;  // column and row of the dial's centre; its radius is MSize - 4
extern std::int16_t x, y;   // the needle tip Meter computed last

// Palette indexes of the start-up palette.
inline constexpr std::uint8_t Blue = 35, Red = 143, DarkRed = 123, Green = 71, DarkGreen = 51,
                              White = 251, Grey = 231;

// The start-up values of masses, positions, velocities and time step.
void InitBodies();
// One semi-implicit Euler step: positions with the old velocities, then the
// accelerations at the new positions, then the velocities.
void Step();
// The dial about (MSize, MSize), every needle tip at its centre.
void InitMeters();
// Erases the needle ending at (*xt, *yt) and draws the one for (dx, dy): its
// length is |Radius - 10 * magnitude| pixels. The new tip goes to *xt, *yt.
void Meter(float dx, float dy, std::int16_t* xt, std::int16_t* yt, std::int16_t Radius, std::int16_t Color);
// One frame of the animation: draw, step, meters, erase, the 5 ms pause.
// The key test that ends the loop is the caller's.
void Frame();
