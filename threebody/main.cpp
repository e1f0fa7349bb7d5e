// Three bodies under mutual gravity, animated until a key is pressed.
#include "graph/graph.hpp"
#include "threebody/bodies.hpp"

int main(int argc, char* argv[])
{
    pc::Start(argc, argv, "Three bodies under mutual gravity, animated until a key is pressed.");
    InitBodies();
    InitGraphics();
    InitMeters();
    do {
        Frame();
    } while (!kbhit());
    ExitGraphics();
    return 0;
}
