// A program of one's own that keeps its command line: it starts the layer
// with pc::Start() and prints the arguments it was given.
#include <cstdio>

#include "graph/pc/pc.hpp"

int main(int argc, char* argv[])
{
    pc::Start();
    for (int i = 1; i < argc; ++i) std::printf("%s\n", argv[i]);
    return 0;
}
