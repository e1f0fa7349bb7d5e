/*
 * Arithmetic on three-element vectors where each product and sum is formed in double and narrowed
 * on storing, so results depend on the grouping written here. No function keeps state: inputs and
 * outputs are the caller's arrays, whose sizes are not checked. Dot product and length stay in
 * double, and normalizing narrows the length and then its reciprocal before scaling. The matrix
 * product alone works on four elements, and it narrows its running sum at every step.
 */
#include "math/vector.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "math/ieee.hpp"
#include "math/scalar.hpp"

void Vec(float r, float s, float t, float* A)
{
    A[0] = r;
    A[1] = s;
    A[2] = t;
}

void VecInt(std::int16_t r, std::int16_t s, std::int16_t t, std::int16_t* A)
{
    A[0] = r;
    A[1] = s;
    A[2] = t;
}

void UnVec(const float* A, float* r, float* s, float* t)
{
    *r = A[0];
    *s = A[1];
    *t = A[2];
}

void UnVecInt(const std::int16_t* A, std::int16_t* r, std::int16_t* s, std::int16_t* t)
{
    *r = A[0];
    *s = A[1];
    *t = A[2];
}

double VecDot(const float* A, const float* B)
{
    // A product of two floats is exact in double, so only the additions can round, and the
    // parentheses fix their order.
    return (double(A[0]) * B[0] + double(A[1]) * B[1]) + double(A[2]) * B[2];
}

void VecCross(const float* A, const float* B, float* C)
{
    // C[0] is written before A[0] and B[0] are read for the other two elements, so an output
    // overlapping an input would spoil them.
    C[0] = ToFloat(double(A[1]) * B[2] - double(A[2]) * B[1]);
    C[1] = ToFloat(double(A[2]) * B[0] - double(A[0]) * B[2]);
    C[2] = ToFloat(double(A[0]) * B[1] - double(A[1]) * B[0]);
}

double VecLen(const float* A) { return std::sqrt((SqrFP(A[0]) + SqrFP(A[1])) + SqrFP(A[2])); }

void VecNormalize(float* A)
{
    const float dist = ToFloat(VecLen(A));
    if (dist == 0.0 || std::isnan(dist)) {
        std::puts("Zero-Length Vectors cannot be Normalized");
        std::exit(1);
    }
    // One rounded reciprocal serves all three elements, so a result can differ in its last bit
    // from a direct division. For (3, 0, 4) the length is 5 and the elements become about 0.6, 0
    // and 0.8.
    const float invdist = ToFloat(1.0 / dist);
    for (int i = 0; i < 3; ++i) A[i] = ToFloat(double(A[i]) * invdist);
}

void VecMatxMult(const float* A, const Matx4x4 Matrix, float* B)
{
    for (int mCol = 0; mCol < 4; ++mCol) {
        B[mCol] = 0.0f;
        for (int mRow = 0; mRow < 4; ++mRow)
            B[mCol] = ToFloat(double(Matrix[mRow][mCol]) * A[mRow] + double(B[mCol]));
    }
}

void VecSub(const float* A, const float* B, float* C)
{
    for (int i = 0; i < 3; ++i) C[i] = ToFloat(double(A[i]) - B[i]);
}

void VecSubInt(const std::int16_t* A, const std::int16_t* B, float* C)
{
    // The difference is taken as an int and then cut to 16 bits: 30000 - (-30000) = 60000 becomes
    // -5536.
    for (int i = 0; i < 3; ++i) C[i] = float(std::int16_t(A[i] - B[i]));
}

void VecAdd(const float* A, const float* B, float* C)
{
    for (int i = 0; i < 3; ++i) C[i] = ToFloat(double(A[i]) + B[i]);
}

void VecAdd3(const float* A, const float* B, const float* C, float* D)
{
    for (int i = 0; i < 3; ++i) D[i] = ToFloat((double(A[i]) + B[i]) + C[i]);
}

void VecCopy(const float* A, float* B)
{
    for (int i = 0; i < 3; ++i) B[i] = A[i];
}

void VecLinComb(float r, const float* A, float s, const float* B, float* C)
{
    for (int i = 0; i < 3; ++i) C[i] = ToFloat(double(r) * A[i] + double(s) * B[i]);
}

void VecScalMult(float r, const float* A, float* B)
{
    for (int i = 0; i < 3; ++i) B[i] = ToFloat(double(r) * A[i]);
}

void VecScalMultI(float r, const std::int16_t* A, float* B)
{
    for (int i = 0; i < 3; ++i) B[i] = ToFloat(double(r) * A[i]);
}

void VecScalMultInt(float r, const float* A, std::int16_t* B)
{
    // Halves go upward: r = 0.5 turns 5 into 2.5 and then 3, but -3 into -1.5 and then -1.
    for (int i = 0; i < 3; ++i) B[i] = Round(ToFloat(double(r) * A[i]));
}

void VecAddScalMult(float r, const float* A, const float* B, float* C)
{
    for (int i = 0; i < 3; ++i) C[i] = ToFloat(double(r) * A[i] + B[i]);
}

void VecNull(float* A)
{
    for (int i = 0; i < 3; ++i) A[i] = 0.0f;
}

void VecNullInt(std::int16_t* A)
{
    for (int i = 0; i < 3; ++i) A[i] = 0;
}

void VecElemMult(float r, const float* A, const float* B, float* C)
{
    for (int i = 0; i < 3; ++i) C[i] = ToFloat((double(r) * A[i]) * B[i]);
}
