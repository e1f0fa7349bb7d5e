// Windows: file names as the wide (UTF-16) APIs take them, and their errors
// as errno values, so that the layer's messages read as on Linux.
#pragma once

#include <windows.h>

#include <string>

namespace pc {

// UTF-8 to UTF-16 and back; '/' and '\\' both separate folders.
std::wstring Wide(const std::string& utf8);
std::string Utf8(const wchar_t* wide);
// The errno value nearest to a GetLastError() code.
int ErrnoOf(DWORD error);

}  // namespace pc
