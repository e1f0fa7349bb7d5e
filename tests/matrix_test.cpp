/*
 * Pins the matrix routines to exact values where float arithmetic allows it, and to a tolerance
 * where rounding gets in. Matrices are copied into arrays that compare by value; where the bits
 * themselves matter, memory is compared instead. Several cases fix conventions callers depend on:
 * the sign of offsets, the order of steps and the sense of rotation.
 */
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "math/math.hpp"

namespace {

using Rows = std::array<std::array<float, 4>, 4>;

// A Matx4x4 parameter is a pointer, on which == would compare addresses; the copy compares by
// element.
Rows Of(const Matx4x4 m)
{
    Rows r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r[i][j] = m[i][j];
    return r;
}

const Rows identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

TEST(Matrices, ComposedTransforms)
{
    Matx4x4 m;
    PrepareMatrix(0, 0, 0, 1, 1, 1, 0, 0, 0, m);
    EXPECT_EQ(Of(m), identity);
    PrepareMatrix(1, 2, 3, 2, 2, 2, 0, 0, 0, m);
    // Scales first, then subtracts the offset: x = 1 gives 2 * 1 - 1 = 1.
    EXPECT_EQ(Of(m), (Rows{{{2, 0, 0, -1}, {0, 2, 0, -2}, {0, 0, 2, -3}, {0, 0, 0, 1}}}));
    PrepareInvMatrix(1, 2, 3, 2, 2, 2, 0, 0, 0, m);
    // The other order, offset before scale: x = 1 gives 2 * (1 - 1) = 0, hence -2 and not -1 in
    // the last column.
    EXPECT_EQ(Of(m), (Rows{{{2, 0, 0, -2}, {0, 2, 0, -4}, {0, 0, 2, -6}, {0, 0, 0, 1}}}));

    // The inverse call undoes the forward one, up to float rounding.
    Matx4x4 f, inv, product;
    PrepareMatrix(5, -3, 2, 2, 4, 0.5f, 30, 45, 60, f);
    // To undo the call above, offsets and angles change sign and scales become reciprocals: 2, 4,
    // 0.5 turn into 0.5, 0.25, 2.
    PrepareInvMatrix(-5, 3, -2, 0.5f, 0.25f, 2, -30, -45, -60, inv);
    Multiply3DMatricies(inv, f, product);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(product[i][j], identity[i][j], 1e-5) << i << "," << j;
}

TEST(Matrices, Elementary)
{
    Matx4x4 m;
    Translate3D(1, 2, 3, m);
    const float origin[3] = {0, 0, 0};
    float p[3];
    Transform(origin, m, p);
    EXPECT_EQ((std::array<float, 3>{p[0], p[1], p[2]}), (std::array<float, 3>{-1, -2, -3}));

    Scale3D(2, 3, 4, m);
    EXPECT_EQ(Of(m), (Rows{{{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {0, 0, 0, 1}}}));

    Rotate3D(3, 90, m);
    const float c90 = float(CosD(90));
    // The cosine of 90 degrees is a tiny negative number, not 0, and the matrix must carry that
    // same value.
    EXPECT_NE(c90, 0.0f);
    EXPECT_NEAR(c90, -3.8e-16, 0.1e-16);
    EXPECT_EQ(Of(m), (Rows{{{c90, 1, 0, 0}, {-1, c90, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}));
    const float x[3] = {1, 0, 0};
    Transform(x, m, p);
    EXPECT_EQ((std::array<float, 3>{p[0], p[1], p[2]}), (std::array<float, 3>{c90, -1, 0}));

    Rotate3D(1, 30, m);
    const float c30 = float(CosD(30));
    EXPECT_EQ(Of(m), (Rows{{{1, 0, 0, 0}, {0, c30, 0.5f, 0}, {0, -0.5f, c30, 0}, {0, 0, 0, 1}}}));
    Rotate3D(2, 30, m);
    EXPECT_EQ(Of(m), (Rows{{{c30, 0, -0.5f, 0}, {0, 1, 0, 0}, {0.5f, 0, c30, 0}, {0, 0, 0, 1}}}));
    // An axis outside 1 to 3 gives the identity, not an error.
    for (std::int16_t axis : {0, 4, -1, 32767}) {
        Rotate3D(axis, 30, m);
        EXPECT_EQ(Of(m), identity) << "axis " << axis;
    }
}

TEST(Matrices, ProductsAndCopies)
{
    Matx4x4 a, id, c;
    PrepareMatrix(1, 2, 3, 2, 3, 4, 10, 20, 30, a);
    PrepareMatrix(0, 0, 0, 1, 1, 1, 0, 0, 0, id);
    Multiply3DMatricies(id, a, c);
    EXPECT_EQ(Of(c), Of(a));
    Multiply3DMatricies(a, id, c);
    EXPECT_EQ(Of(c), Of(a));

    Matx4x4 b;
    // A NaN with a payload differs from itself under ==, so comparing bytes is what shows that the
    // copy keeps its bits.
    a[2][1] = std::bit_cast<float>(0x7FC00001u);
    MatCopy(a, b);
    EXPECT_EQ(std::memcmp(a, b, sizeof a), 0);

    // The accumulator is rounded after every term: 1 + 2^-24 + 2^-24 stays 1.
    Matx4x4 row = {{1, 0x1p-24f, 0x1p-24f, 0}, {0}, {0}, {0}}, col = {{1}, {1}, {1}, {0}};
    // In float, 1 + 2^-24 is a tie that rounds back to 1, twice. A sum kept in double would reach
    // 1 + 2^-23, which a float can hold, and the test would fail.
    Multiply3DMatricies(row, col, c);
    EXPECT_EQ(c[0][0], 1.0f);
}

TEST(Matrices, TransformIgnoresRowThree)
{
    Matx4x4 m, n;
    PrepareMatrix(1, 2, 3, 2, 3, 4, 10, 20, 30, m);
    MatCopy(m, n);
    // The copy differs from m in the last row alone, so equal bytes in p and q show that the row
    // has no effect.
    for (int j = 0; j < 4; ++j) n[3][j] = 0;
    const float a[3] = {7, -8, 9};
    float p[3], q[3];
    Transform(a, m, p);
    Transform(a, n, q);
    EXPECT_EQ(std::memcmp(p, q, sizeof p), 0);
}

}  // namespace
