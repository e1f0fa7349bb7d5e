// The frames that pass from the program's thread to a host's own thread
// that shows them, with no waiting on either side.
#pragma once

#include <atomic>

#include "graph/pc/base/screen.hpp"

namespace pc {

struct Picture {
    Byte pixels[ScreenWidth * ScreenHeight];
    DacTable dac;
};

// Three buffers, so that neither thread ever waits for the other: the
// program fills one and publishes it; the showing thread takes the newest
// published one. A picture taken is always one whole frame.
class FrameExchange {
public:
    Picture& Back() { return buffers_[back_]; }
    void Publish() { back_ = middle_.exchange(back_ | Fresh, std::memory_order_acq_rel) & 3; }
    // True when a frame was published since the last take; Front() is then it.
    bool Take()
    {
        if (!(middle_.load(std::memory_order_relaxed) & Fresh)) return false;
        front_ = middle_.exchange(front_, std::memory_order_acq_rel) & 3;
        return true;
    }
    const Picture& Front() const { return buffers_[front_]; }

private:
    static constexpr unsigned Fresh = 4;
    Picture buffers_[3]{};
    std::atomic<unsigned> middle_{1};
    unsigned back_ = 0, front_ = 2;
};

}  // namespace pc
