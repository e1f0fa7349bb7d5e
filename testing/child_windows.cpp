// The support library's files, folders and waits on Windows (the unit tests
// under wine). A child process is POSIX's fork: RunInChild, StartProgram
// and OpenTerminal are Linux's only, and so are the tests that use them.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "testing/child.hpp"

#include <gtest/gtest.h>

double Seconds()
{
    LARGE_INTEGER now, rate;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&rate);
    return double(now.QuadPart) / double(rate.QuadPart);
}

int ExitStatus(int status) { return status; }

RunResult RunInChild(const std::function<void()>&, double)
{
    ADD_FAILURE() << "no fork on Windows: this test runs on Linux only";
    return {};
}

namespace {

namespace fs = std::filesystem;

// One folder a process, removed when it ends.
const std::string& ProcessFolder()
{
    static const std::string& folder = *new std::string([] {
        const char* tmp = std::getenv("TEST_TMPDIR");
        const fs::path base = tmp && *tmp ? fs::path(tmp) : fs::temp_directory_path();
        const fs::path dir = base / ("pcgraph-" + std::to_string(GetCurrentProcessId()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        return dir.generic_string();
    }());
    static const int removed_at_exit = std::atexit([] {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    });
    (void)removed_at_exit;
    return folder;
}

}  // namespace

std::string FreshFolder(const std::string& name)
{
    const std::string dir = ProcessFolder() + "/" + name;
    std::error_code ignored;
    fs::remove_all(fs::u8path(dir), ignored);
    fs::create_directories(fs::u8path(dir));
    return dir;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(fs::u8path(path), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::set<std::string> FolderNames(const std::string& dir)
{
    std::set<std::string> names;
    std::error_code ignored;
    for (const auto& e : fs::directory_iterator(fs::u8path(dir), ignored)) {
        const std::u8string name = e.path().filename().u8string();
        names.insert(std::string(name.begin(), name.end()));
    }
    return names;
}
