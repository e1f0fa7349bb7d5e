// Vectors of three elements, float or 16-bit integer, passed as the address
// of element 0; the output vector is the last parameter.
//
// Each output element is worked in double from its inputs and stored once,
// rounded to float (or to int16_t); elements are done in the order 0, 1, 2.
// The copies move values bit for bit. Element-wise functions may write their
// output over an input; VecCross and VecMatxMult may not.
#pragma once

#include <cstdint>

#include "math/matrix_types.hpp"

void Vec(float r, float s, float t, float* A);
void VecInt(std::int16_t r, std::int16_t s, std::int16_t t, std::int16_t* A);
void UnVec(const float* A, float* r, float* s, float* t);
void UnVecInt(const std::int16_t* A, std::int16_t* r, std::int16_t* s, std::int16_t* t);
// (A0 B0 + A1 B1) + A2 B2, unrounded.
double VecDot(const float* A, const float* B);
// C = A x B; C must not be A or B.
void VecCross(const float* A, const float* B, float* C);
// The length, unrounded.
double VecLen(const float* A);
// Scales A to length 1 by the float reciprocal of its length. A length of 0
// (or NaN) prints "Zero-Length Vectors cannot be Normalized" and ends the
// program with status 1.
void VecNormalize(float* A);
// The row vector A (four elements) times Matrix: B[j] = sum of A[i] Matrix[i][j],
// rounded to float after every addition. B must not be A.
void VecMatxMult(const float* A, const Matx4x4 Matrix, float* B);
void VecSub(const float* A, const float* B, float* C);
// The 16-bit differences, wrapped, as floats.
void VecSubInt(const std::int16_t* A, const std::int16_t* B, float* C);
void VecAdd(const float* A, const float* B, float* C);
// (A + B) + C.
void VecAdd3(const float* A, const float* B, const float* C, float* D);
void VecCopy(const float* A, float* B);
// r A + s B.
void VecLinComb(float r, const float* A, float s, const float* B, float* C);
void VecScalMult(float r, const float* A, float* B);
// r times an integer vector, into floats.
void VecScalMultI(float r, const std::int16_t* A, float* B);
// Round(r A[i]), the product rounded to float first, into integers.
void VecScalMultInt(float r, const float* A, std::int16_t* B);
// r A + B.
void VecAddScalMult(float r, const float* A, const float* B, float* C);
void VecNull(float* A);
void VecNullInt(std::int16_t* A);
// (r A[i]) B[i].
void VecElemMult(float r, const float* A, const float* B, float* C);
