// A tour of the graphics library beyond the simulation: a turned and tilted
// 3D view with its axes and the palette chart, a helix in cylindrical
// coordinates, a sphere of points in spherical ones, a cube of 3D segments
// and a Cartesian saddle, then colour cycling until a key is pressed.
#include "graph/graph.hpp"
#include "math/math.hpp"

namespace {

using namespace pcgraph;  // the colour families

void Helix()
{
    for (int step = 0; step <= 720; ++step) {
        const float angle = float(step) * 2.0f;
        CylindricalPlot3D(60.0f, angle, float(step) / 8.0f - 45.0f, Full(Red));
    }
}

void Sphere()
{
    for (int theta = 0; theta <= 180; theta += 10)
        for (int phi = 0; phi < 360; phi += 10) SphericalPlot3D(35.0f, float(theta), float(phi), Full(Yellow));
}

void Cube()
{
    // Corners (±s, ±s, ±s) about (70, -70, 40); an edge joins corners one bit apart.
    const float s = 20.0f;
    float corner[8][3];
    for (int i = 0; i < 8; ++i)
        Vec(70.0f + (i & 1 ? s : -s), -70.0f + (i & 2 ? s : -s), 40.0f + (i & 4 ? s : -s), corner[i]);
    for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1)
            if (!(i & bit)) DrawLine3D(corner[i], corner[i | bit], Full(Green));
}

void Saddle()
{
    for (int i = -20; i <= 20; ++i)
        for (int j = -20; j <= 20; ++j) {
            const float x = float(i) * 2.0f, y = float(j) * 2.0f;
            CartesianPlot3D(x - 60.0f, y + 60.0f, (x * x - y * y) / 40.0f, Shade(Magenta, MaxInten - (i + j + 40) / 8));
        }
}

}  // namespace

int main(int argc, char* argv[])
{
    pc::Start(argc, argv, "A tour of the graphics library: a 3D view, a helix, a sphere, a cube and a saddle.");
    InitGraphics();
    InitPlotting(30, 20);
    InitPerspective(0, 0, 0, 0, 0);
    PutAxisAndPalette(1);
    AxisAndPalette();
    Helix();
    Sphere();
    Cube();
    Saddle();
    do {
        delay(40);
        CyclePalette(Color);
    } while (!kbhit());
    ExitGraphics();
    return 0;
}
