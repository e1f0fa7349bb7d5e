#include "math/scalar.hpp"

#include <cmath>

#include "math/ieee.hpp"

namespace {

constexpr double Half = 0.5;
constexpr double DegToRad = 0.0174532925199433;
constexpr double RadToDeg = 57.2957795130823;
constexpr double Ln10 = 2.30258509299405;

// The low 16 bits of v truncated toward zero. Values that no 64-bit integer
// holds (NaN, infinities, magnitudes beyond 2^63) have no low bits; they give
// -32768, which puts any screen position built on them off the screen.
std::int16_t Low16(double v)
{
    if (!(v >= -0x1p63 && v < 0x1p63)) return INT16_MIN;
    return static_cast<std::int16_t>(static_cast<std::int64_t>(v));
}

}  // namespace

std::int16_t Round(float x) { return Low16(double(x) + Half); }

std::int16_t Trunc(float x) { return Low16(double(x)); }

double SqrFP(float x) { return double(x) * double(x); }

std::int16_t Sqr(std::int16_t x) { return static_cast<std::int16_t>(std::int32_t(x) * x); }

double Radians(float Angle) { return double(Angle) * DegToRad; }

double Degrees(float Angle) { return double(Angle) * RadToDeg; }

double CosD(float Angle) { return std::cos(Radians(Angle)); }

double SinD(float Angle) { return std::sin(Radians(Angle)); }

float Power(float Base, std::int16_t Exponent)
{
    float BPower = 1.0f;
    for (int i = 1; i <= Exponent; ++i) BPower = ToFloat(double(BPower) * Base);
    return BPower;
}

double Log(float x) { return std::log(double(x)) / Ln10; }

double Exp10(float x) { return std::exp(double(x) * Ln10); }

float Sign(float x)
{
    if (!(x >= 0.0f)) return -1.0f;
    if (x > 0.0f) return 1.0f;
    return 0.0f;
}

std::int16_t IntSign(std::int16_t x) { return x < 0 ? -1 : (x > 0 ? 1 : 0); }

std::int16_t IntSqrt(std::int16_t x)
{
    const std::int32_t OldArg = x;
    std::int32_t rest = x;
    std::int32_t OddInt = 1;
    while (rest >= 0) {  // after n passes rest has lost n * n
        rest -= OddInt;
        OddInt += 2;
    }
    const std::int32_t FirstSqrt = OddInt / 2;
    // FirstSqrt^2 - FirstSqrt + 1 is the least integer above (FirstSqrt - 1/2)^2.
    if (FirstSqrt * FirstSqrt - FirstSqrt + 1 <= OldArg) return static_cast<std::int16_t>(FirstSqrt);
    return static_cast<std::int16_t>(FirstSqrt - 1);
}

std::int16_t IntPower(std::int16_t Base, std::int16_t Exponent)
{
    // The 16-bit product wraps the same whichever way it is grouped, so a loop
    // gives what the recursion gives, without its depth.
    std::int16_t result = 1;
    for (int i = 0; i < Exponent; ++i) result = static_cast<std::int16_t>(std::int32_t(result) * Base);
    return result;
}
