// Draws with the installed libraries and reports what it drew.
#include <cstdio>

#include "graph/graph.hpp"
#include "math/math.hpp"
#include "pcgraph_version.hpp"

int main(int argc, char* argv[])
{
    pc::Start(argc, argv, "Draws with the installed libraries and reports what it drew.");
    std::printf("%s %d.%d.%d\n", PCGRAPH_VERSION_STRING, PCGRAPH_VERSION_MAJOR, PCGRAPH_VERSION_MINOR,
                PCGRAPH_VERSION_PATCH);
    float v[3] = {3, 4, 0};
    // The length is 5, so v becomes (0.6, 0.8, 0).
    VecNormalize(v);
    Matx4x4 m;
    PrepareMatrix(-160, -100, 0, 1, 1, 1, 0, 0, 0, m);
    float p[3];
    // The negative offsets end up added: p is about (160.6, 100.8, 0), which rounds to the centre
    // (161, 101).
    Transform(v, m, p);
    InitGraphics();
    Draw(0, 0, 319, 199, 35);
    Circle(Word(Round(p[0])), Word(Round(p[1])), 26, 251);
    // Reads the line's end point, and a point 25 rows above the circle's centre.
    std::printf("%g %g %d %d\n", v[0], v[1], GetPixel(319, 199), GetPixel(161, 76));
    ExitGraphics();
    return 0;
}
