/*
 * Checks how points in space become screen pixels, first as bare coordinates and then as pixels
 * lit in display memory. InitPlotting sets the angles and InitPerspective the projection; both
 * settings stay in force for later calls, so every mapping case and every plotting test sets them
 * before it projects anything. The screen centre is (159, 99), and rows count downward.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "graph/graph.hpp"
#include "math/math.hpp"
#include "testing/screen.hpp"

namespace {

// The arguments of InitPlotting, then those of InitPerspective. mx and my shift the image even
// without perspective: 10 and 5 move the origin to (169, 94).
struct View {
    int angle, tilt;
    Boolean perspective;
    float mx, my, mz, distance;
};

struct Mapping {
    View view;
    float x, y, z;
    Point screen;
};

TEST(View3D, MapsPointsThroughTheView)
{
    const View flat{0, 0, 0, 0, 0, 0, 0};
    // With perspective the offset from the centre is scaled by distance / (mz + depth): x = 100 at
    // depth 500 gives 100 * 500 / 1000 = 50, so column 209. Offsets get a half added and are then
    // cut toward zero, which is why -1 stays on column 159 and -100 lands on 60, not 59.
    const Mapping cases[] = {
        {flat, 10, 50, 20, {169, 79}},               // Y is depth only
        {{0, 0, 1, 0, 0, 500, 500}, 100, 0, 0, {259, 99}},
        {{0, 0, 1, 0, 0, 500, 500}, 100, 500, 0, {209, 99}},
        {{0, 0, 0, 10, 5, 0, 0}, 0, 0, 0, {169, 94}},
        {{0, 90, 0, 0, 0, 0, 0}, 0, 30, 40, {159, 69}},
        {{90, 0, 0, 0, 0, 0, 0}, 0, -10, 0, {169, 99}},
        {{90, 0, 0, 0, 0, 0, 0}, 10, 0, 0, {159, 99}},
        {{0, 90, 1, 0, 0, 200, 100}, 10, 0, 100, {169, 99}},
        {{0, 90, 1, 0, 0, 200, 100}, 10, 0, -100, {162, 99}},
        {{0, 0, 7, 0, 0, 500, 500}, 100, 0, 0, {259, 99}},  // any non-zero value is perspective
        {flat, 100, 0, 0, {259, 99}},
        {flat, -100, 0, 0, {60, 99}},
        {flat, -1, 0, 0, {159, 99}},
        {flat, 0, 0, 0, {159, 99}},
        {flat, 40000, 0, 0, {std::int16_t(40000 + 159), 99}},  // 16-bit
        {{0, 0, 1, 0, 0, -500, 500}, 100, 0, 0, {60, 99}},  // behind the viewer: mirrored through the centre
        // The viewer's own plane has no image: off the screen.
        {{0, 0, 1, 0, 0, 0, 100}, 10, 0, 0, {-32768 + 159, std::int16_t(99 + 32768)}},
        {{0, 0, 1, 0, 0, 0, 100}, 0, 0, 0, {-32768 + 159, std::int16_t(99 + 32768)}},
    };
    for (const Mapping& c : cases) {
        // Both calls are repeated for every case, or the view of the case before would carry over.
        InitPlotting(std::int16_t(c.view.angle), std::int16_t(c.view.tilt));
        InitPerspective(c.view.perspective, c.view.mx, c.view.my, c.view.mz, c.view.distance);
        std::int16_t column = 0, row = 0;
        MapCoordinates(c.x, c.y, c.z, &column, &row);
        EXPECT_EQ(Point(column, row), c.screen) << c.x << "," << c.y << "," << c.z << " angle " << c.view.angle
                                                << " tilt " << c.view.tilt;
    }
    EXPECT_EQ(CentreX, 159);
    EXPECT_EQ(CentreY, 99);
}

// Starts every test with a blank screen and the plain view: no rotation, no perspective, no shift.
// One unit is then one pixel, and depth has no effect.
class Plotting : public testing::Test {
protected:
    void SetUp() override
    {
        FreshMachine();
        InitGraphics();
        InitPlotting(0, 0);
        InitPerspective(0, 0, 0, 0, 0);
    }
};

TEST_F(Plotting, CylindricalSphericalAndCartesianPoints)
{
    // The second spherical argument is an angle from the vertical: 0 puts the point 50 rows above
    // the centre, 90 puts it 50 columns to the right. The last case falls on column 1159 and must
    // light nothing, not a pixel of some other row.
    const struct {
        const char* call;
        void (*plot)(float, float, float, Byte);
        float a, b, c;
        std::set<Point> lit;
    } cases[] = {
        {"CylindricalPlot3D", CylindricalPlot3D, 50, 0, 20, {{209, 79}}},
        {"SphericalPlot3D", SphericalPlot3D, 50, 0, 0, {{159, 49}}},
        {"SphericalPlot3D", SphericalPlot3D, 50, 90, 0, {{209, 99}}},
        {"CartesianPlot3D", CartesianPlot3D, 1000, 0, 0, {}},  // off the screen
    };
    for (const auto& c : cases) {
        // Lit reads the whole of display memory, so the point of the case before has to be wiped
        // first.
        std::memset(DisplayMemory, 0, DisplayBytes);
        c.plot(c.a, c.b, c.c, 5);
        EXPECT_EQ(Lit(), c.lit) << c.call << "(" << c.a << ", " << c.b << ", " << c.c << ")";
    }
}

TEST_F(Plotting, SegmentsBetweenProjectedEnds)
{
    const float a[3] = {0, 0, 0}, b[3] = {100, 0, 0};
    DrawLine3D(a, b, 9);
    std::set<Point> row;
    // Both ends belong to the line, so a length of 100 lights 101 pixels.
    for (int x = 159; x <= 259; ++x) row.insert({x, 99});
    EXPECT_EQ(Lit(), row);
    EXPECT_EQ(PixelAt(259, 99), 9);
}

}  // namespace
