// The picture writers of a build without them (the web build): nothing is
// written. The hosts of such a build refuse the settings that need them.
#include "graph/pc/png.hpp"

namespace pc {

bool WritePng(const std::string& path, const Byte*, int, int, const Byte (&)[256][3], std::string& error)
{
    error = "cannot write \"" + path + "\": this build has no picture writers";
    return false;
}

}  // namespace pc
