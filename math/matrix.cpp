/*
 * Builds 4 x 4 matrices for scaling, turning and moving, chains them, and applies the result to
 * points. PrepareMatrix and PrepareInvMatrix take the same five factors from Factors and multiply
 * them in opposite orders. Each product goes into its own local, because Multiply3DMatricies
 * stores elements of C while it still reads A and B.
 */
#include "math/matrix.hpp"

#include "math/ieee.hpp"
#include "math/scalar.hpp"

void ZeroMatrix(Matx4x4 A)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) A[i][j] = 0.0f;
}

void Translate3D(float tx, float ty, float tz, Matx4x4 A)
{
    ZeroMatrix(A);
    for (int i = 0; i < 4; ++i) A[i][i] = 1.0f;
    // The offsets are subtracted: tx = 5 takes x = 7 to 2.
    A[0][3] = -tx;
    A[1][3] = -ty;
    A[2][3] = -tz;
}

void Scale3D(float sx, float sy, float sz, Matx4x4 A)
{
    ZeroMatrix(A);
    A[0][0] = sx;
    A[1][1] = sy;
    A[2][2] = sz;
    A[3][3] = 1.0f;
}

void Rotate3D(std::int16_t m, float Theta, Matx4x4 A)
{
    ZeroMatrix(A);
    if (m < 1 || m > 3) {
        for (int i = 0; i < 4; ++i) A[i][i] = 1.0f;
        return;
    }
    A[m - 1][m - 1] = 1.0f;
    A[3][3] = 1.0f;
    // Picks the other two axes in cyclic order, as zero-based indexes: m = 2 gives m1 = 2 and m2 =
    // 0. m2 must be computed while m1 is still one-based.
    int m1 = (m % 3) + 1;
    const int m2 = m1 % 3;
    m1 = m1 - 1;
    const float c = ToFloat(CosD(Theta));
    const float s = ToFloat(SinD(Theta));
    A[m1][m1] = c;
    A[m1][m2] = s;
    A[m2][m2] = c;
    A[m2][m1] = -s;
}

void Multiply3DMatricies(const Matx4x4 A, const Matx4x4 B, Matx4x4 C)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float ab = 0.0f;
            // Rounding after each term makes the low bits depend on the order of k.
            for (int k = 0; k < 4; ++k) ab = ToFloat(double(A[i][k]) * B[k][j] + double(ab));
            C[i][j] = ab;
        }
}

void MatCopy(const Matx4x4 a, Matx4x4 b)
{
    for (Byte i = 0; i < 4; ++i)
        for (Byte j = 0; j < 4; ++j) b[i][j] = a[i][j];
}

namespace {

// The five factors: M1 scale, M2..M4 rotations about x, y, z, M5 translation.
void Factors(float Tx, float Ty, float Tz, float Sx, float Sy, float Sz, float Rx, float Ry, float Rz, Matx4x4 M1,
             Matx4x4 M2, Matx4x4 M3, Matx4x4 M4, Matx4x4 M5)
{
    Scale3D(Sx, Sy, Sz, M1);
    Rotate3D(1, Rx, M2);
    Rotate3D(2, Ry, M3);
    Rotate3D(3, Rz, M4);
    Translate3D(Tx, Ty, Tz, M5);
}

}  // namespace

void PrepareMatrix(float Tx, float Ty, float Tz, float Sx, float Sy, float Sz, float Rx, float Ry, float Rz,
                   Matx4x4 XForm)
{
    Matx4x4 M1, M2, M3, M4, M5, M6, M7, M8, M9;
    Factors(Tx, Ty, Tz, Sx, Sy, Sz, Rx, Ry, Rz, M1, M2, M3, M4, M5);
    Multiply3DMatricies(M2, M1, M6);
    Multiply3DMatricies(M3, M6, M7);
    Multiply3DMatricies(M4, M7, M8);
    Multiply3DMatricies(M5, M8, M9);
    MatCopy(M9, XForm);
}

void PrepareInvMatrix(float Tx, float Ty, float Tz, float Sx, float Sy, float Sz, float Rx, float Ry, float Rz,
                      Matx4x4 XForm)
{
    Matx4x4 M1, M2, M3, M4, M5, M6, M7, M8, M9;
    Factors(Tx, Ty, Tz, Sx, Sy, Sz, Rx, Ry, Rz, M1, M2, M3, M4, M5);
    // The translation stands rightmost, so it acts first. PrepareMatrix with Tx = 5, Sx = 2 and no
    // turns takes x = 7 to 9; here Tx = -5, Sx = 0.5 takes 9 to 14, then back to 7.
    Multiply3DMatricies(M4, M5, M6);
    Multiply3DMatricies(M3, M6, M7);
    Multiply3DMatricies(M2, M7, M8);
    Multiply3DMatricies(M1, M8, M9);
    MatCopy(M9, XForm);
}

void Transform(const float* A, const Matx4x4 M, float* B)
{
    // B[0] is stored before the next row reads A[0], hence the need for separate arrays.
    for (int r = 0; r < 3; ++r)
        B[r] = ToFloat(((double(M[r][0]) * A[0] + double(M[r][1]) * A[1]) + double(M[r][2]) * A[2]) + M[r][3]);
}
