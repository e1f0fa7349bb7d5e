/*
 * Writes the data to a neighbouring file ending in .part and renames it over the target, removing
 * the partial file if a step after opening fails.
 */
#include "graph/pc/files.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pc {

bool WriteFileReplacing(const std::string& path, const void* data, std::size_t size, std::string& error)
{
    const std::string temporary = path + ".part";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        error = "cannot write \"" + temporary + "\": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(data, 1, size, file) == size;
    // Closing flushes what is still buffered, so a full disk may show only here.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot write \"" + path + "\": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace pc
