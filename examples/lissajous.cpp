// Lissajous figures: x = sin(a t + phase), y = sin(b t), drawn a segment a
// frame, the colour running through the seven families. Each figure of the
// ratios a : b below takes 360 frames, then the screen clears for the next.
// Any key ends it.
#include "graph/graph.hpp"
#include "math/math.hpp"

namespace {

using namespace pcgraph;

struct Ratio {
    int a, b;
};
constexpr Ratio Ratios[] = {{1, 2}, {3, 2}, {3, 4}, {5, 4}, {5, 6}};

// The point at step s of 360 (one degree of t each): 150 pixels across the
// centre, 90 up and down, the phase an eighth of a turn over b (a
// quarter turn over b would trace a curve back on itself).
void Point(const Ratio& q, int s, std::int16_t* x, std::int16_t* y)
{
    const float t = float(s);
    *x = std::int16_t(159 + Round(float(150 * SinD(float(q.a) * t + 45.0f / float(q.b)))));
    *y = std::int16_t(99 - Round(float(90 * SinD(float(q.b) * t))));
}

}  // namespace

int main(int argc, char* argv[])
{
    pc::Start(argc, argv, "Lissajous figures drawn a segment a frame; any key ends it.");
    InitGraphics();
    int frame = 0;
    do {
        const Ratio& q = Ratios[frame / 360 % 5];
        const int s = frame % 360;
        if (s == 0) InitGraphics();  // a clear screen: mode 13h again
        std::int16_t x0, y0, x1, y1;
        Point(q, s, &x0, &y0);
        Point(q, s + 1, &x1, &y1);
        const Family family = Family(s / 52 + 1);  // Blue .. Grey around the figure
        Draw(x0, y0, x1, y1, Shade(family, 20 + s % 52 / 4));
        delay(10);
        ++frame;
    } while (!kbhit());
    ExitGraphics();
    return 0;
}
