#include "threebody/bodies.hpp"

#include <cmath>

#include "math/ieee.hpp"
#include "math/scalar.hpp"

std::int16_t M1, M2, M3;
float X1, Y1, X2, Y2, X3, Y3;
float Vx1, Vy1, Vx2, Vy2, Vx3, Vy3;
float Ax1, Ay1, Ax2, Ay2, Ax3, Ay3;
float dt;
float Dx12, Dy12, Dx23, Dy23, Dx31, Dy31;
float D12, D23, D31;
float Tx12, Ty12, Tx23, Ty23, Tx31, Ty31;

void InitBodies()
{
    M1 = 1;
    M2 = 10;
    M3 = 3;
    X1 = -40.0f;
    Y1 = 0.0f;
    X2 = 0.0f;
    Y2 = 0.0f;
    X3 = 90.0f;
    Y3 = 0.0f;
    // The floats nearest to 0.101, 0.25, 0.001, 0.001, -0.02 and -0.101.
    Vx1 = BitCast<float>(0x3DCED917u);
    Vy1 = BitCast<float>(0x3E800000u);
    Vx2 = BitCast<float>(0x3A83126Fu);
    Vy2 = BitCast<float>(0x3A83126Fu);
    Vx3 = BitCast<float>(0xBCA3D70Au);
    Vy3 = BitCast<float>(0xBDCED917u);
    dt = BitCast<float>(0x3ECCCCCDu);  // 0.4
}

namespace {

// p + v * dt, worked in double, stored as float.
float Advance(float p, float v) { return ToFloat(double(p) + double(v) * double(dt)); }

// The distance from a difference vector.
float Distance(float dx, float dy) { return ToFloat(std::sqrt(SqrFP(dx) + SqrFP(dy))); }

// 1 / (d * d * d) from the stored distance; two bodies at one point give an
// infinity, and the values built on it turn non-finite, never undefined.
float InverseCube(float d) { return ToFloat(Quotient(1.0, double(d) * double(d) * double(d))); }

float Product(float a, float b) { return ToFloat(double(a) * double(b)); }

// ma * ta - mb * tb with the masses converted exactly.
float Pull(std::int16_t ma, float ta, std::int16_t mb, float tb)
{
    return ToFloat(double(ma) * double(ta) - double(mb) * double(tb));
}

}  // namespace

void Step()
{
    X1 = Advance(X1, Vx1);
    Y1 = Advance(Y1, Vy1);
    X2 = Advance(X2, Vx2);
    Y2 = Advance(Y2, Vy2);
    X3 = Advance(X3, Vx3);
    Y3 = Advance(Y3, Vy3);

    Dx12 = ToFloat(double(X1) - double(X2));
    Dy12 = ToFloat(double(Y1) - double(Y2));
    Dx23 = ToFloat(double(X2) - double(X3));
    Dy23 = ToFloat(double(Y2) - double(Y3));
    Dx31 = ToFloat(double(X3) - double(X1));
    Dy31 = ToFloat(double(Y3) - double(Y1));

    D12 = Distance(Dx12, Dy12);
    D12 = InverseCube(D12);
    D23 = Distance(Dx23, Dy23);
    D23 = InverseCube(D23);
    D31 = Distance(Dx31, Dy31);
    D31 = InverseCube(D31);

    Tx31 = Product(Dx31, D31);
    Ty31 = Product(Dy31, D31);
    Tx12 = Product(Dx12, D12);
    Ty12 = Product(Dy12, D12);
    Tx23 = Product(Dx23, D23);
    Ty23 = Product(Dy23, D23);

    Ax1 = Pull(M3, Tx31, M2, Tx12);
    Ay1 = Pull(M3, Ty31, M2, Ty12);
    Ax2 = Pull(M1, Tx12, M3, Tx23);
    Ay2 = Pull(M1, Ty12, M3, Ty23);
    Ax3 = Pull(M2, Tx23, M1, Tx31);
    Ay3 = Pull(M2, Ty23, M1, Ty31);

    Vx1 = Advance(Vx1, Ax1);
    Vy1 = Advance(Vy1, Ay1);
    Vx2 = Advance(Vx2, Ax2);
    Vy2 = Advance(Vy2, Ay2);
    Vx3 = Advance(Vx3, Ax3);
    Vy3 = Advance(Vy3, Ay3);
}
