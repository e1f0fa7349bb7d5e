// Explicit IEEE 754 semantics for the two operations that C++ leaves undefined
// outside the range of the type: narrowing a double to float and dividing by zero.
#pragma once

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

// A double rounded to the nearest float, as an IEEE 754 store does: a value
// beyond the float range becomes an infinity (or the largest float when it
// rounds to it), a NaN stays a NaN.
inline float ToFloat(double v)
{
    constexpr double max = std::numeric_limits<float>::max();
    if (v >= -max && v <= max) return static_cast<float>(v);
    if (std::isnan(v)) return std::numeric_limits<float>::quiet_NaN();
    // Halfway between the largest float and 2^128 rounds to infinity.
    constexpr double overflow = 0x1.ffffffp127;
    const float big = std::fabs(v) < overflow ? std::numeric_limits<float>::max()
                                              : std::numeric_limits<float>::infinity();
    return v < 0 ? -big : big;
}

// a / b with IEEE 754 results for a zero divisor: a signed infinity, or NaN
// for 0 / 0 and NaN / 0.
inline double Quotient(double a, double b)
{
    if (b != 0) return a / b;
    if (a == 0 || std::isnan(a)) return std::numeric_limits<double>::quiet_NaN();
    return (std::signbit(a) != std::signbit(b)) ? -std::numeric_limits<double>::infinity()
                                                : std::numeric_limits<double>::infinity();
}

// The bits of `from` read as a To, as std::bit_cast does; not every standard
// library this builds with has std::bit_cast yet.
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>)
To BitCast(const From& from)
{
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}
