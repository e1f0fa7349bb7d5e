// Three planets around a sun, one step of the motion per frame and a pause
// of 10 ms (delay) between frames, each with a fading tail of its last 100
// positions. The motion is the numeric library's vectors: a = -GM r / |r|^3,
// then v += a dt and r += v dt (semi-implicit Euler, which keeps an orbit
// closed). Any key ends it.
#include "graph/graph.hpp"
#include "math/math.hpp"

namespace {

using namespace pcgraph;

constexpr int Tail = 100;

struct Planet {
    float r[3], v[3];  // position (pixels, the sun at the origin), velocity (pixels per step)
    Byte radius;
    Family family;
    std::int16_t tail[Tail][2] = {};  // screen positions, the newest at [next - 1]
    int next = 0;
};

constexpr float GM = 400, dt = 0.25f;

// The screen position: the sun at (159, 99), y upward, rows 1.2 times as
// tall as a column is wide, so that a circular orbit looks round.
std::int16_t Column(const float* r) { return std::int16_t(159 + Round(r[0])); }
std::int16_t Row(const float* r) { return std::int16_t(99 - Round(r[1] / 1.2f)); }

// The tail, newest first from full intensity down, its oldest end erased.
void DrawTail(const Planet& p)
{
    for (int age = 0; age < Tail; ++age) {
        const std::int16_t* at = p.tail[(p.next - 1 - age + 2 * Tail) % Tail];
        Plot(at[0], at[1], age == Tail - 1 ? Black : Shade(p.family, MaxInten - age * MaxInten / Tail));
    }
}

void Step(Planet& p)
{
    float a[3];
    const float len = float(VecLen(p.r));
    VecScalMult(-GM / (len * len * len), p.r, a);
    VecAddScalMult(dt, a, p.v, p.v);
    VecAddScalMult(dt, p.v, p.r, p.r);
    p.tail[p.next][0] = Column(p.r);
    p.tail[p.next][1] = Row(p.r);
    p.next = (p.next + 1) % Tail;
}

}  // namespace

int main(int argc, char* argv[])
{
    pc::Start(argc, argv, "Three planets around a sun, with their trails; any key ends it.");
    // Near-circular speeds sqrt(GM / r), the outer two a little slower: ellipses.
    Planet planets[] = {{{40, 0, 0}, {0, 3.16f, 0}, 2, Cyan},
                        {{0, 75, 0}, {-2.1f, 0, 0}, 3, Red},
                        {{-120, 0, 0}, {0, -1.7f, 0}, 4, Green}};
    for (Planet& p : planets)
        for (auto& at : p.tail) at[0] = Column(p.r), at[1] = Row(p.r);
    InitGraphics();
    Circle(159, 99, 9, Full(Yellow));
    do {
        for (Planet& p : planets) Circle(Word(Column(p.r)), Word(Row(p.r)), p.radius, Full(p.family));
        delay(10);
        for (Planet& p : planets) {
            Circle(Word(Column(p.r)), Word(Row(p.r)), p.radius, Black);
            Step(p);
            DrawTail(p);
        }
    } while (!kbhit());
    ExitGraphics();
    return 0;
}
