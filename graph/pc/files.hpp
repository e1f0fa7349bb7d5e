// Files the host layer writes whole: pictures, recordings.
#pragma once

#include <cstddef>
#include <string>

namespace pc {

// Replaces `path` with `size` bytes of `data`, through a temporary file
// renamed into place, so a reader sees the old file or the whole new one.
// False with a reason when it cannot.
bool WriteFileReplacing(const std::string& path, const void* data, std::size_t size, std::string& error);

}  // namespace pc
