// Prints the fingerprint of each PNG picture named, one per line, in 16 hex
// digits: the native pictures the web build's pages are compared with.
#include <cstdio>

#include "testing/fingerprint.hpp"
#include "testing/png_read.hpp"

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        IndexedImage image;
        if (!ReadIndexedPng(argv[i], image)) {
            std::fprintf(stderr, "fingerprints: \"%s\" is not an 8-bit indexed PNG picture\n", argv[i]);
            return 1;
        }
        std::printf("%016llx\n", Fingerprint(image.pixels.data(), image.pixels.size(), image.palette));
    }
    return 0;
}
