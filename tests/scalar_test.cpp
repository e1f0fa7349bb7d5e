/*
 * Checks the scalar routines of the math headers against tables of inputs and expected results.
 * The integer routines are held to 16-bit wrap-around, so the tables write many expected values as
 * the true result less a multiple of 65536. The floating-point routines are held to where they
 * round, in places down to the last bit. The tests share only the constants nan and inf and can
 * run in any order.
 */
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include <gtest/gtest.h>

#include "math/ieee.hpp"
#include "math/math.hpp"

namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

struct Conversion {
    float x;
    int expected;
};

TEST(Round, AddsHalfThenTruncatesTowardZeroToSixteenBits)
{
    // Adding a half and then cutting toward zero is not symmetric: 1.5 would go to 2, but -1.5
    // becomes -1.0 and gives -1, and -0.7 becomes -0.2 and gives 0. NaN and values outside the
    // 64-bit range give -32768, not their low 16 bits.
    const Conversion cases[] = {
        {2.5f, 3},    {2.4f, 2},    {-0.4f, 0},   {-0.5f, 0},   {-0.7f, 0},   {-1.2f, 0},
        {-1.5f, -1},  {-1.7f, -1},  {-2.5f, -2},  {-11.99f, -11},
        {std::nextafter(0.5f, 0.0f), 0},          // the sum just below 1 is not rounded up first
        {65539.2f, 3},                             // 2^16 + 3.2: the low 16 bits
        {32767.6f, -32768},                        // 2^15 - 0.4
        {0x1p62f, 0},                              // still in the 64-bit range
        {nan, -32768}, {inf, -32768}, {-inf, -32768}, {0x1p63f, -32768}, {-0x1p64f, -32768},
    };
    for (const Conversion& c : cases) EXPECT_EQ(Round(c.x), c.expected) << c.x;
}

TEST(Trunc, TruncatesTowardZeroToSixteenBits)
{
    // -32769 wraps to -32769 + 65536 = 32767. -2^63 still fits 64 bits and its low 16 bits are 0,
    // while +2^63 is one past the range and gives -32768.
    const Conversion cases[] = {
        {1.9f, 1}, {-1.9f, -1}, {-0.9f, 0}, {65539.9f, 3}, {-32769.0f, 32767}, {-0x1p63f, 0},
        {nan, -32768}, {inf, -32768}, {-inf, -32768}, {0x1p63f, -32768},
    };
    for (const Conversion& c : cases) EXPECT_EQ(Trunc(c.x), c.expected) << c.x;
}

TEST(Squares, SixteenBitWrapAndExactReal)
{
    // 181 is the largest root whose square, 32761, fits 16 bits; 182 * 182 = 33124 wraps to
    // -32412.
    const std::pair<int, int> cases[] = {{181, 181 * 181}, {182, 182 * 182 - 65536}, {-182, 182 * 182 - 65536},
                                         {256, 0},         {-3, 9},                  {-32768, 0}};
    for (auto [x, expected] : cases) EXPECT_EQ(Sqr(std::int16_t(x)), expected) << x;
    // SqrFP is not rounded to float: 16777217^2 needs more than 24 bits.
    const float big = 16777215.0f;
    // The square is 2^48 - 2^25 + 1, an odd number of 48 bits: a double holds it exactly, a float
    // would drop its low bits.
    EXPECT_EQ(SqrFP(big), 16777215.0 * 16777215.0);
}

TEST(Power, MultipliesRoundingEachProductToFloat)
{
    EXPECT_EQ(Power(2.0f, 3), 8.0f);
    EXPECT_EQ(Power(0.0f, 0), 1.0f);
    // A negative exponent gives 1, as exponent 0 does, and not the reciprocal 0.04.
    EXPECT_EQ(Power(5.0f, -2), 1.0f);
    float product = 1.0f;
    // The expected value is built by the same ten steps, each product narrowed to float before the
    // next. Rounding once at the end could differ in the last bit, which the comparison of bits
    // would show.
    for (int i = 0; i < 10; ++i) product = float(double(product) * double(1.1f));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(Power(1.1f, 10)), std::bit_cast<std::uint32_t>(product));
    EXPECT_NEAR(Power(1.1f, 10), 2.5937, 1e-4);
}

TEST(Sign, ComparesAgainstZeroInOrder)
{
    // NaN is neither equal to zero nor above it, so it ends at -1, the answer left over when both
    // comparisons fail.
    const std::pair<float, float> cases[] = {{-0.0f, 0.0f}, {0.0f, 0.0f}, {1e-30f, 1.0f}, {-3.0f, -1.0f}, {nan, -1.0f}};
    for (auto [x, expected] : cases) EXPECT_EQ(Sign(x), expected) << x;
    EXPECT_EQ(IntSign(-32768), -1);
    EXPECT_EQ(IntSign(0), 0);
    EXPECT_EQ(IntSign(7), 1);
}

TEST(IntSqrt, NearestIntegerRootAndMinusOneBelowZero)
{
    // The result changes at n * n + n + 1: 180.5 squared is 32580.25, so 32580 still gives 180 and
    // 32581 gives 181.
    const std::pair<int, int> cases[] = {{0, 0},   {1, 1},   {2, 1},   {3, 2},     {6, 2},        {7, 3},
                                         {12, 3},  {13, 4},  {180 * 180 + 180, 180}, {180 * 180 + 181, 181},
                                         {181 * 181, 181},   {32767, 181},           {-1, -1}, {-32768, -1}};
    for (auto [x, expected] : cases) EXPECT_EQ(IntSqrt(std::int16_t(x)), expected) << x;
    // Covers every non-negative input. No integer has a root exactly halfway between two integers,
    // so how lround treats ties does not matter.
    for (int x = 0; x <= 32767; ++x)
        ASSERT_EQ(IntSqrt(std::int16_t(x)), int(std::lround(std::sqrt(double(x))))) << x;
}

TEST(IntPower, SixteenBitProducts)
{
    struct Case {
        int base, exponent, expected;
    };
    // Products keep their low 16 bits: 2^15 turns into -32768 and 2^16 into 0. Negative exponents
    // give 1, down to -32768, which has no positive counterpart in 16 bits.
    const Case cases[] = {{3, 0, 1},    {0, 0, 1},   {-2, 3, -8}, {2, 15, -32768}, {2, 16, 0},
                          {10, 5, 100000 - 2 * 65536}, {7, -1, 1}, {2, -32768, 1}, {-1, 32767, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(IntPower(std::int16_t(c.base), std::int16_t(c.exponent)), c.expected) << c.base << "^" << c.exponent;
}

TEST(Transcendentals, DegreeFactorsAndTheirResidues)
{
    EXPECT_EQ(ToFloat(Log(100.0f)), 2.0f);
    EXPECT_EQ(ToFloat(Exp10(2.0f)), 100.0f);
    EXPECT_EQ(Radians(1.0f), 0.0174532925199433);
    // The factor checked above is pi / 180 rounded up at its 15th digit, so 180 degrees lands
    // slightly past pi.
    EXPECT_GT(Radians(180.0f), std::numbers::pi);
    EXPECT_EQ(Degrees(1.0f), 57.2957795130823);
    // The same excess carries 90 and 180 degrees just past the zero crossings, so the results are
    // tiny negative numbers and not 0. A more exact factor would change these residues and fail
    // here.
    EXPECT_NEAR(CosD(90.0f), -3.8e-16, 0.1e-16);
    EXPECT_NEAR(SinD(180.0f), -7.7e-16, 0.1e-16);
    EXPECT_EQ(ToFloat(SinD(90.0f)), 1.0f);
    EXPECT_EQ(CosD(0.0f), 1.0);
}

TEST(Ieee, NarrowingAndDivisionFollowTheStandard)
{
    EXPECT_EQ(ToFloat(1e300), inf);
    EXPECT_EQ(ToFloat(-1e300), -inf);
    // The largest double that still narrows to the greatest float; the next one up is the halfway
    // point, which rounds to infinity.
    EXPECT_EQ(ToFloat(0x1.fffffefffffffp127), std::numeric_limits<float>::max());
    EXPECT_TRUE(std::isnan(ToFloat(std::nan(""))));
    EXPECT_EQ(ToFloat(0.1), 0.1f);
    EXPECT_EQ(Quotient(1.0, 0.0), double(inf));
    EXPECT_EQ(Quotient(-1.0, 0.0), -double(inf));
    // The sign of a zero divisor counts: 1 / -0 is minus infinity.
    EXPECT_EQ(Quotient(1.0, -0.0), -double(inf));
    EXPECT_TRUE(std::isnan(Quotient(0.0, 0.0)));
    EXPECT_EQ(Quotient(1.0, 4.0), 0.25);
}

// Products must not be fused with the following sum: the build would give
// other bits than the system if it did.
TEST(Ieee, NoFusedMultiplyAdd)
{
    if (FLT_EVAL_METHOD != 0) {
        // x87 (i686): there is no fused multiply-add, but the product is
        // kept at extended precision, which keeps the bits this test looks for.
        GTEST_SKIP() << "expressions are evaluated wider than their type (FLT_EVAL_METHOD " << FLT_EVAL_METHOD << ")";
    }
    // The exact product is 1 - 2^-60, which rounds to 1 as a double, so the sum is 0; fused, it
    // would be -2^-60. The variables are volatile so that the compiler cannot work the sum out
    // beforehand.
    volatile double a = 1.0 + 0x1p-30, b = 1.0 - 0x1p-30, c = -1.0;
    EXPECT_EQ(a * b + c, 0.0) << "the compiler fused a multiply-add";
}

}  // namespace
