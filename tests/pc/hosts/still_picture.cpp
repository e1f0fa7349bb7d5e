// A program that shows the still picture until a key is pressed, at the
// pace of the animations (a pause of 5 ms a frame).
#include "graph/graph.hpp"
#include "tests/pc/hosts/still_picture.hpp"

int main(int argc, char* argv[])
{
    pc::Start(argc, argv, "Four quadrants of colour until a key is pressed.");
    InitGraphics();
    for (int i = 0; i < 5; ++i) Color[i] = {StillDac[i][0], StillDac[i][1], StillDac[i][2]};
    SetPalette(Color);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) Plot(std::int16_t(x), std::int16_t(y), StillColour(x, y));
    do delay(5);
    while (!kbhit());
    SetMode(3);
    return 0;
}
