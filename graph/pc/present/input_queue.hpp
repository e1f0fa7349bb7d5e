// Input that a window host's own thread (its events) passes to the
// program's thread, which alone may touch the PC model: queued under a
// lock, and taken without ever waiting for it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

#include "math/types.hpp"

namespace pc {

struct WindowInput {
    enum Kind { Key, Text, Quit, Screenshot, Record } kind;
    Byte ch = 0, scan = 0;
    char text[32] = {};  // UTF-8, for Text
};

class InputQueue {
public:
    // Beyond the PC's 15 keys, only while the program does not look.
    static constexpr std::size_t Most = 256;

    // Any thread: queues `input` (dropped when Most wait) and wakes a Wait.
    void Push(const WindowInput& input)
    {
        {
            std::lock_guard l(lock_);
            if (inputs_.size() < Most) inputs_.push_back(input);
        }
        came_.notify_one();
    }
    // Any thread: wakes a Wait, to look at what `stop` tells.
    void Wake()
    {
        { std::lock_guard l(lock_); }
        came_.notify_one();
    }
    // The program's thread: waits at most `timeout` for input or `stop()`.
    template <class Stop>
    void Wait(std::chrono::milliseconds timeout, Stop stop)
    {
        std::unique_lock l(lock_);
        came_.wait_for(l, timeout, [&] { return !inputs_.empty() || stop(); });
    }
    // The program's thread: `out` becomes what was queued, oldest first; it
    // stays empty while another thread adds (taken at the next call).
    void Take(std::vector<WindowInput>& out)
    {
        out.clear();
        std::unique_lock l(lock_, std::try_to_lock);
        if (l) out.swap(inputs_);
    }

private:
    std::mutex lock_;
    std::condition_variable came_;
    std::vector<WindowInput> inputs_;
};

}  // namespace pc
