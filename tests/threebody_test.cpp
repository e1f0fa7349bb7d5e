/*
 * Drives the three-body simulation inside the test process and reads its results from program-wide
 * variables and from display memory. Each test starts from the fixture's fresh set-up, then calls
 * Step for the arithmetic alone or Frame for the arithmetic and the drawing. The tests cover the
 * starting values, the first step and frames, and what happens when a distance or a vector is
 * zero.
 */
#include <bit>
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "graph/graph.hpp"
#include "testing/screen.hpp"
#include "threebody/bodies.hpp"

namespace {

// Lets a failure show the exact bit pattern, where two neighbouring floats might print alike.
std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// The simulation lives in variables that outlast a test, so all of it is set up again before each
// one; a test may therefore overwrite positions and velocities freely.
class Simulation : public testing::Test {
protected:
    void SetUp() override
    {
        FreshMachine();
        InitBodies();
        InitGraphics();
        InitMeters();
    }
    // Every lit pixel lies in the dial's square.
    static bool OnlyTheDial()
    {
        for (auto [x, y] : Lit())
            if (x > 60 || y > 60) return false;
        return true;
    }
};

TEST_F(Simulation, StartUpValues)
{
    EXPECT_EQ(M1, 1);
    EXPECT_EQ(M2, 10);
    EXPECT_EQ(M3, 3);
    EXPECT_EQ(Bits(Vx1), 0x3DCED917u);
    EXPECT_EQ(Bits(Vy1), 0x3E800000u);
    EXPECT_EQ(Bits(Vx2), 0x3A83126Fu);
    EXPECT_EQ(Bits(Vy2), 0x3A83126Fu);
    EXPECT_EQ(Bits(Vx3), 0xBCA3D70Au);
    EXPECT_EQ(Bits(Vy3), 0xBDCED917u);
    EXPECT_EQ(Bits(dt), 0x3ECCCCCDu);
    EXPECT_EQ(Vx1, 0.101f);
    EXPECT_EQ(Vx3, -0.02f);
    EXPECT_EQ(dt, 0.4f);
    EXPECT_EQ(MSize, 30);
    EXPECT_EQ(oAy3, 30);
    EXPECT_EQ(PixelAt(30 + 30, 30), 35) << "the dial: radius 26, x stretched by 1.2";
}

TEST_F(Simulation, FirstStep)
{
    Step();
    struct Value {
        const char* name;
        float value, expected, tolerance;
    };
    // Each tolerance is half a unit of the last digit given. The X2 row also shows the order of
    // work: from a start at 0, the old velocity gives 0.4 * 0.001 = 4.0e-4, while the new one,
    // 8.98e-4, would give 3.59e-4 and fail.
    const Value values[] = {
        {"X1", X1, -39.96f, 0.005f},    {"Y1", Y1, 0.10f, 0.005f},       {"X2", X2, 4.0e-4f, 0.05e-4f},
        {"Y2", Y2, 4.0e-4f, 0.05e-4f},  {"X3", X3, 89.99f, 0.005f},      {"Y3", Y3, -0.04f, 0.005f},
        {"Ax1", Ax1, 6.44e-3f, 0.005e-3f}, {"Ay1", Ay1, -1.58e-5f, 0.005e-5f},
        {"Ax2", Ax2, -2.56e-4f, 0.005e-4f}, {"Ay2", Ay2, 1.39e-6f, 0.005e-6f},
        {"Ax3", Ax3, -1.29e-3f, 0.005e-3f}, {"Ay3", Ay3, 6.24e-7f, 0.005e-7f},
        {"Vx1", Vx1, 0.10f, 0.005f},    {"Vy1", Vy1, 0.25f, 0.005f},
        {"Vx2", Vx2, 8.98e-4f, 0.005e-4f}, {"Vy2", Vy2, 1.00e-3f, 0.005e-3f},
        {"Vx3", Vx3, -2.05e-2f, 0.005e-2f}, {"Vy3", Vy3, -0.101f, 0.0005f},
    };
    for (const Value& v : values) EXPECT_NEAR(v.value, v.expected, v.tolerance) << v.name;
    // The distance is replaced by its inverse cube within the step.
    EXPECT_NEAR(D12, 1.0 / std::pow(std::hypot(Dx12, Dy12), 3), 1e-9);
}

TEST_F(Simulation, FirstFrame)
{
    Frame();
    EXPECT_EQ(Xp1, 120);
    EXPECT_EQ(Yp1, 100);
    EXPECT_EQ(Xp2, 160);
    EXPECT_EQ(Xp3, 250);
    EXPECT_EQ(Yp3, 100);
    // Velocity tip, then acceleration tip, body by body.
    const Point tips[] = {{oVx1, oVy1}, {oAx1, oAy1}, {oVx2, oVy2}, {oAx2, oAy2}, {oVx3, oVy3}, {oAx3, oAy3}};
    const Point expected[] = {{39, 9}, {42, 30}, {47, 11}, {19, 30}, {26, 52}, {19, 30}};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(tips[i], expected[i]) << "needle " << i + 1;
    // x and y are shared variables that keep the tip of the last needle, the sixth in the list
    // above.
    EXPECT_EQ(x, 19);
    EXPECT_EQ(y, 30);
    EXPECT_EQ(PixelAt(39, 9), 123);
    EXPECT_EQ(PixelAt(26, 52), 231);
    EXPECT_TRUE(OnlyTheDial()) << "the triangle and the bodies are erased at the end of the frame";

    // A frame places the bodies where the step before left them, cut toward zero: X1 = -39.96
    // gives -39 + 160 = 121, and X3 = 89.99 gives 89 + 160 = 249. Rounding to nearest would leave
    // both where they were.
    Frame();
    EXPECT_EQ(Point(Xp1, Yp1), Point(121, 100));
    EXPECT_EQ(Point(Xp2, Yp2), Point(160, 100));
    EXPECT_EQ(Point(Xp3, Yp3), Point(249, 100));
}

TEST_F(Simulation, TwoBodiesAtOnePoint)
{
    // Same place, same velocity: the step finds them at distance 0.
    X2 = X1;
    Y2 = Y1;
    Vx2 = Vx1;
    Vy2 = Vy1;
    for (int frame = 0; frame < 50; ++frame) {
        Frame();
        // Their needles point off the screen past the dial's upper left corner.
        for (auto [px, py] : Lit()) ASSERT_TRUE(px <= 60 && py <= 60) << "frame " << frame << ": " << px << "," << py;
    }
    // The inverse cube of distance 0 is infinite, and infinity times a zero difference is NaN,
    // which then stays in the positions.
    EXPECT_TRUE(std::isnan(X1));
    EXPECT_TRUE(std::isnan(X2));
    // A position that is not finite is put off the screen, far from every edge.
    EXPECT_EQ(Xp1, -32768 + 160);
    // Rows count downward, so -32768 is subtracted from 100; 32868 does not fit 16 bits and is
    // kept as -32668.
    EXPECT_EQ(Yp1, int16_t(100 + 32768));
    // The next step takes the third body with them.
    EXPECT_TRUE(std::isnan(X3));
    EXPECT_EQ(Xp3, -32768 + 160);
}

TEST_F(Simulation, ZeroVectorNeedle)
{
    std::int16_t tx = MSize, ty = MSize;
    Meter(0.0f, 0.0f, &tx, &ty, 25, 123);
    // A zero vector has no direction, so the tip takes the out-of-range value -32768 on both axes;
    // after the 16-bit wrap both coordinates are -32738.
    EXPECT_EQ(tx, -32768 + 30);
    EXPECT_EQ(ty, int16_t(30 + 32768));
    // Uses the same tx and ty on purpose: a tip that went off the screen must come back with the
    // next usable vector.
    Meter(1.0f, 0.0f, &tx, &ty, 25, 123);
    EXPECT_EQ(tx, 30 + 15);
    EXPECT_EQ(ty, 30);
}

}  // namespace
