// The waits for an event, and a text's lines: the same on every system
// (child.cpp and child_windows.cpp hold the clock and the files).
#include <chrono>
#include <sstream>
#include <thread>

#include "testing/child.hpp"

bool WaitFor(const std::function<bool()>& ready, double timeout_s)
{
    const double deadline = Seconds() + timeout_s;
    for (;;) {
        if (ready()) return true;
        if (Seconds() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // a poll: the event is what ends the wait
    }
}

bool WaitForLines(const std::string& path, std::size_t lines, double timeout_s)
{
    return WaitFor([&] {
        const std::string text = ReadText(path);
        std::size_t n = 0;
        for (char c : text) n += c == '\n';
        return n >= lines;
    }, timeout_s);
}

bool WaitForText(const std::string& path, const std::string& text, double timeout_s)
{
    return WaitFor([&] { return ReadText(path).find(text) != std::string::npos; }, timeout_s);
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}
