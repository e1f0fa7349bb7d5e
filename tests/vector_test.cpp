/*
 * Checks the three-element vector routines, their 16-bit integer variants and the product of a row
 * vector and a 4x4 matrix. Results go into arrays the caller passes in, so most tests fill an
 * array, make one call and compare the elements. Beyond plain arithmetic they fix the points where
 * results are rounded or wrapped. The last test runs its failing calls in a child process, because
 * they end the program.
 */
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "math/math.hpp"
#include "testing/child.hpp"

namespace {

using V = std::array<float, 3>;

// Turns a plain array into a value that can be compared and printed whole; it reads exactly three
// elements.
V Of(const float* a) { return {a[0], a[1], a[2]}; }

TEST(Vectors, CopiesAreBitForBit)
{
    // A NaN with a recognisable payload. NaN never equals itself, so only its bits can show that a
    // copy kept it; the -0 below likewise differs from 0 only in its sign bit.
    const float nan = std::bit_cast<float>(0x7FC01234u);
    float a[3], r, s, t;
    Vec(-0.0f, nan, 1e-45f, a);
    UnVec(a, &r, &s, &t);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(r), 0x80000000u);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(s), 0x7FC01234u);
    float b[3];
    VecCopy(a, b);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(b[1]), 0x7FC01234u);
    std::int16_t i[3], x, y, z;
    VecInt(-32768, 0, 7, i);
    UnVecInt(i, &x, &y, &z);
    EXPECT_EQ(x, -32768);
    EXPECT_EQ(z, 7);
    VecNull(b);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(b[0]), 0u);
    VecNullInt(i);
    EXPECT_EQ(i[0], 0);
}

TEST(Vectors, Products)
{
    const float x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    float c[3];
    VecCross(x, y, c);
    EXPECT_EQ(Of(c), (V{0, 0, 1}));
    // Swapping the operands turns the sign, so this catches a mixed-up argument order.
    VecCross(y, x, c);
    EXPECT_EQ(Of(c), (V{0, 0, -1}));
    const float a[3] = {1, 2, 3}, b[3] = {4, 5, 6}, d[3] = {3, 4, 12};
    EXPECT_EQ(VecDot(a, b), 32.0);
    EXPECT_EQ(VecLen(d), 13.0);
    // Worked in double: float products would lose the low bits.
    const float big[3] = {16777215.0f, 0, 0};
    EXPECT_EQ(VecDot(big, big), 16777215.0 * 16777215.0);
}

TEST(Vectors, ElementWiseArithmetic)
{
    // Static, so that the lambdas below can use the arrays without capturing them; a lambda with a
    // capture would not convert to the plain function pointer in the table.
    static const float a[3] = {1, 2, 3}, b[3] = {4, 5, 6};
    // One rounding per element: 0.1 * 3 in double is stored once.
    static const float tenth[3] = {0.1f, 0.1f, 0.1f};
    const float tenth_times_3 = float(double(0.1f) * 3);
    const struct {
        const char* call;
        void (*apply)(float* c);  // c holds 1, 2, 3 before
        V result;
    } cases[] = {
        {"VecSub", [](float* c) { VecSub(a, b, c); }, {-3, -3, -3}},
        {"VecAdd3", [](float* c) { VecAdd3(a, b, a, c); }, {6, 9, 12}},
        {"VecLinComb", [](float* c) { VecLinComb(2, a, -1, b, c); }, {-2, -1, 0}},
        {"VecScalMult", [](float* c) { VecScalMult(0.5f, b, c); }, {2, 2.5f, 3}},
        {"VecAddScalMult", [](float* c) { VecAddScalMult(2, a, b, c); }, {6, 9, 12}},
        {"VecElemMult", [](float* c) { VecElemMult(2, a, b, c); }, {8, 20, 36}},
        {"VecAdd, output over an input", [](float* c) { VecAdd(c, b, c); }, {5, 7, 9}},
        {"VecScalMult, rounded once", [](float* c) { VecScalMult(3, tenth, c); },
         {tenth_times_3, tenth_times_3, tenth_times_3}},
    };
    for (const auto& k : cases) {
        // Filled afresh for every case, because the row that writes its output over an input reads
        // these values: 1 + 4 = 5.
        float c[3] = {1, 2, 3};
        k.apply(c);
        EXPECT_EQ(Of(c), k.result) << k.call;
    }
}

TEST(Vectors, IntegerVectors)
{
    // 24576 - (-24576) = 49152, which wraps to 49152 - 65536 = -16384 before it is stored as a
    // float.
    const std::int16_t a[3] = {3 * 8192, 0, 5}, b[3] = {-3 * 8192, 0, 7};
    float c[3];
    VecSubInt(a, b, c);
    EXPECT_EQ(Of(c), (V{-16384, 0, -2})) << "3 x 2^14 wraps at 16 bits";
    // The halves are -1.5, 1.5 and 0.5; adding a half and cutting toward zero gives -1, 2 and 1,
    // so negative halves go up as well.
    const float h[3] = {-3, 3, 1};
    std::int16_t r[3];
    VecScalMultInt(0.5f, h, r);
    EXPECT_EQ(r[0], -1);
    EXPECT_EQ(r[1], 2);
    EXPECT_EQ(r[2], 1);
    // Here the result is a float, so the halves are kept.
    const std::int16_t i[3] = {-32768, 1, 3};
    VecScalMultI(0.5f, i, c);
    EXPECT_EQ(Of(c), (V{-16384, 0.5f, 1.5f}));
}

TEST(Vectors, RowVectorTimesMatrixRoundsEveryAddition)
{
    const float a[4] = {1, 2, 3, 1};
    // Element j of the result sums a[i] * m[i][j]. With the offsets in the last row the point
    // moves: 1 + 10 = 11.
    Matx4x4 m = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {10, 20, 30, 1}};
    float b[4];
    VecMatxMult(a, m, b);
    EXPECT_EQ((std::array<float, 4>{b[0], b[1], b[2], b[3]}), (std::array<float, 4>{11, 22, 33, 1}));
    // The transposed matrix tells rows from columns: the offsets now all land in the last element,
    // 10 + 40 + 90 + 1 = 141.
    Matx4x4 n = {{1, 0, 0, 10}, {0, 1, 0, 20}, {0, 0, 1, 30}, {0, 0, 0, 1}};
    VecMatxMult(a, n, b);
    EXPECT_EQ((std::array<float, 4>{b[0], b[1], b[2], b[3]}), (std::array<float, 4>{1, 2, 3, 141}));
    // 1 + 2^-24 + 2^-24: rounded after each addition it stays 1.
    const float e[4] = {1, 0x1p-24f, 0x1p-24f, 0};
    Matx4x4 ones = {{1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}};
    VecMatxMult(e, ones, b);
    // A sum rounded only once, at the end, would be 1 + 2^-23, the next float after 1.
    EXPECT_EQ(b[0], 1.0f);
}

TEST(Vectors, Normalize)
{
    float a[3] = {3, 4, 0};
    VecNormalize(a);
    EXPECT_EQ(Of(a), (V{0.6f, 0.8f, 0}));
    float b[3] = {2, 0, 0};
    VecNormalize(b);
    EXPECT_EQ(Of(b), (V{1, 0, 0}));
    // The message goes to standard output, and the program ends with status 1.
#ifdef _WIN32
    GTEST_SKIP() << "a forked child: Linux only";
#endif
    // Negative zero and NaN must take the same way out as a plain zero vector. Each vector is a
    // copy, since VecNormalize works in place and needs writable data.
    for (V zero : {V{0, 0, 0}, V{-0.0f, 0, 0}, V{std::numeric_limits<float>::quiet_NaN(), 0, 0}}) {
        // VecNormalize ends the process here, which would take the remaining tests with it if it
        // were called directly.
        const RunResult end = RunInChild([&] { VecNormalize(zero.data()); });
        EXPECT_EQ(end.status, 1) << zero[0];
        EXPECT_EQ(end.out, "Zero-Length Vectors cannot be Normalized\n") << zero[0];
    }
}

}  // namespace
