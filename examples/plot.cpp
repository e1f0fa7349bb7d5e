// A function plotted with its axes: y = sin(x) e^(-x/6) for x from -pi
// to 5 pi, scaled to the screen, over a grey x axis and y axis with a tick
// every pi/2 and at y = -1 and 1. Any key ends it.
#include <cmath>

#include "graph/graph.hpp"
#include "math/math.hpp"

namespace {

using namespace pcgraph;

constexpr double Pi = 3.14159265358979;
// World to screen: the origin at column 60, row 100; 15 pixels per unit
// of x, 70 per unit of y (y upward, rows downward).
constexpr double X0 = -Pi, X1 = 5 * Pi;
std::int16_t Column(double x) { return std::int16_t(60 + Round(float(x * 15))); }
std::int16_t Row(double y) { return std::int16_t(100 - Round(float(y * 70))); }

double F(double x) { return std::sin(x) * std::exp(-x / 6); }

void Axes()
{
    const Byte axis = Shade(Grey, 20);
    Draw(Column(X0), Row(0), Column(X1), Row(0), axis);
    Draw(Column(0), Row(-1.3), Column(0), Row(1.3), axis);
    for (int k = -2; k <= 10; ++k) {  // x ticks at k pi/2
        const std::int16_t c = Column(k * Pi / 2);
        Draw(c, Row(0) - (k % 2 ? 2 : 4), c, Row(0) + (k % 2 ? 2 : 4), axis);
    }
    for (int y = -1; y <= 1; y += 2) Draw(Column(0) - 3, Row(y), Column(0) + 3, Row(y), axis);
}

// The curve as segments between 600 samples, brighter where it is higher.
void Curve()
{
    std::int16_t c = Column(X0), r = Row(F(X0));
    for (int i = 1; i <= 600; ++i) {
        const double x = X0 + (X1 - X0) * i / 600;
        const double y = F(x);
        const std::int16_t c2 = Column(x), r2 = Row(y);
        Draw(c, r, c2, r2, Shade(Yellow, 20 + Round(float(std::fabs(y) * 10))));
        c = c2;
        r = r2;
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    pc::Start(argc, argv, "Plots y = sin(x) e^(-x/6) with its axes; any key ends it.");
    InitGraphics();
    Axes();
    Curve();
    while (!kbhit()) delay(40);
    ExitGraphics();
    return 0;
}
