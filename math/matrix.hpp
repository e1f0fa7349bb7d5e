// 4 x 4 transformation matrices for points in three dimensions.
//
// Conventions:
//   - Matx4x4 is stored row-major: A[r][c] is row r, column c, 0..3.
//   - Transform multiplies the matrix by the column vector (x, y, z, 1), so a
//     translation sits in column 3 and A x B applied to a point applies B
//     first. (VecMatxMult in vector.hpp takes a row vector instead.)
//   - Row 3 of every matrix built here, and of their products, is (0, 0, 0, 1).
//   - Products and sums are worked in double and rounded to float when
//     stored; the accumulator of Multiply3DMatricies after every term.
//   - The output of Multiply3DMatricies may not be one of its inputs, nor the
//     output of Transform its input.
#pragma once

#include <cstdint>

#include "math/matrix_types.hpp"
#include "math/types.hpp"

void ZeroMatrix(Matx4x4 A);
// Moves a point by (-tx, -ty, -tz).
void Translate3D(float tx, float ty, float tz, Matx4x4 A);
// The diagonal (sx, sy, sz, 1).
void Scale3D(float sx, float sy, float sz, Matx4x4 A);
// Rotation about axis m (1 x, 2 y, 3 z) by Theta degrees: it turns a point by
// -Theta about that axis (equivalently, gives its coordinates in axes turned
// by +Theta). Any other m gives the identity.
void Rotate3D(std::int16_t m, float Theta, Matx4x4 A);
// C = A x B.
void Multiply3DMatricies(const Matx4x4 A, const Matx4x4 B, Matx4x4 C);
// b = a, bit for bit.
void MatCopy(const Matx4x4 a, Matx4x4 b);
// XForm = translation x rotation z x rotation y x rotation x x scale: a point
// is scaled, turned about x, y, then z, and moved by (-Tx, -Ty, -Tz).
void PrepareMatrix(float Tx, float Ty, float Tz, float Sx, float Sy, float Sz, float Rx, float Ry, float Rz,
                   Matx4x4 XForm);
// The same factors multiplied in the reverse order: moved, turned about z,
// y, then x, and scaled. Given the negated translations and angles and the
// reciprocal scales of a PrepareMatrix call, it undoes that call's matrix.
void PrepareInvMatrix(float Tx, float Ty, float Tz, float Sx, float Sy, float Sz, float Rx, float Ry, float Rz,
                      Matx4x4 XForm);
// B = rows 0..2 of M times (A0, A1, A2, 1); row 3 is not read.
void Transform(const float* A, const Matx4x4 M, float* B);
