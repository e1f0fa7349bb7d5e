// A wireframe cube turning in the 3D view, drawn in the perspective
// projection for half a turn and in the parallel one for the next half.
//
// The perspective divides by the depth Zt, which the offset's z (Mz) is
// added to: at Mz = 0 the viewer's eye sits in the cube's centre, and its
// corners have depths of either sign near 0. InitPerspective(1, 0, 0, 300,
// 300) moves the scene 300 units in front of the eye, projected at distance
// 300: a point at depth 300 keeps its size, nearer ones grow.
#include "graph/graph.hpp"
#include "math/math.hpp"

namespace {

using namespace pcgraph;

float corner[8][3];  // (±50, ±50, ±50); an edge joins corners one bit apart

void Edges(Byte colour)
{
    for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1)
            if (!(i & bit)) DrawLine3D(corner[i], corner[i | bit], colour);
}

}  // namespace

int main(int argc, char* argv[])
{
    pc::Start(argc, argv, "A cube turning in perspective, then in parallel projection; any key ends it.");
    for (int i = 0; i < 8; ++i) Vec(i & 1 ? 50.0f : -50.0f, i & 2 ? 50.0f : -50.0f, i & 4 ? 50.0f : -50.0f, corner[i]);
    InitGraphics();
    int frame = 0;
    do {
        // Half a turn (60 frames of 3 degrees) in each projection.
        const bool perspective = frame / 60 % 2 == 0;
        InitPerspective(perspective, 0, 0, 300, 300);
        InitPlotting(std::int16_t(frame * 3 % 360), 25);  // turn, tilt
        Edges(perspective ? Full(Cyan) : Full(Green));
        delay(30);
        Edges(Black);  // the same lines in black: exactly what was drawn
        ++frame;
    } while (!kbhit());
    ExitGraphics();
    return 0;
}
