// A shape moved with the arrow keys. An arrow is an extended key: getch
// gives 0, then the PC's scan code (72 up, 80 down, 75 left, 77 right).
// Any key but an extended one ends it.
#include "graph/graph.hpp"

namespace {

using namespace pcgraph;

// A diamond of side 12 about (x, y), filled row by row.
void Diamond(int x, int y, Byte colour)
{
    for (int dy = -12; dy <= 12; ++dy) {
        const int half = 12 - (dy < 0 ? -dy : dy);
        Draw(std::int16_t(x - half), std::int16_t(y + dy), std::int16_t(x + half), std::int16_t(y + dy), colour);
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    pc::Start(argc, argv, "Moves a diamond with the arrow keys; any key but an extended one ends it.");
    InitGraphics();
    Draw(0, 0, 319, 0, Shade(Grey, 20));
    Draw(0, 199, 319, 199, Shade(Grey, 20));
    int x = 160, y = 100;
    for (;;) {
        Diamond(x, y, Full(Red));
        delay(10);
        if (!kbhit()) continue;
        if (getch() != 0) break;  // not an extended key
        const int step = 6, scan = getch();
        Diamond(x, y, Black);
        if (scan == 72 && y - step >= 13) y -= step;
        if (scan == 80 && y + step <= 186) y += step;
        if (scan == 75 && x - step >= 12) x -= step;
        if (scan == 77 && x + step <= 307) x += step;
    }
    // The key is read already, so not ExitGraphics, which waits for one.
    SetMode(3);
    return 0;
}
