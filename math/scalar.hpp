// Scalar helpers over 32-bit floats and 16-bit integers.
//
// Reals are worked in double. A function with a real result hands it back as
// a double, unrounded; the caller rounds it to float where it stores it
// (Power and Sign are the exceptions: their results are exact floats).
// Integer results are 16-bit and wrap as two's complement.
#pragma once

#include <cstdint>

// x + 0.5 truncated toward zero, low 16 bits: nearest integer, halves upward,
// for x >= -0.5 only (Round(-1.2) == 0, Round(-1.5) == -1).
// NaN, infinities and sums outside the 64-bit range give -32768.
std::int16_t Round(float x);
// x truncated toward zero, low 16 bits; NaN, infinities and values outside the
// 64-bit range give -32768.
std::int16_t Trunc(float x);
// x * x, exact in double.
double SqrFP(float x);
// x * x, low 16 bits.
std::int16_t Sqr(std::int16_t x);
// Degrees to radians (factor 0.0174532925199433, a little above pi/180).
double Radians(float Angle);
// Radians to degrees (factor 57.2957795130823).
double Degrees(float Angle);
// Cosine and sine of an angle in degrees; CosD(90) is about -3.8e-16, not 0.
double CosD(float Angle);
double SinD(float Angle);
// Base multiplied into 1.0 Exponent times, rounded to float after each product;
// 1.0 for an Exponent of 0 or less.
float Power(float Base, std::int16_t Exponent);
// Base-10 logarithm: log(x) / 2.30258509299405.
double Log(float x);
// 10 raised to x: exp(x * 2.30258509299405).
double Exp10(float x);
// -1.0 unless x >= 0 (so also for NaN), else 1.0 for x > 0, else 0.0.
float Sign(float x);
// -1, 0 or 1.
std::int16_t IntSign(std::int16_t x);
// The integer nearest to the square root of x; -1 for a negative x.
std::int16_t IntSqrt(std::int16_t x);
// Base raised to Exponent, low 16 bits; 1 for an Exponent of 0 or less.
std::int16_t IntPower(std::int16_t Base, std::int16_t Exponent);
