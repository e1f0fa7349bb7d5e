/*
 * Holds the state the services share and puts it back between tests, closing the trace and
 * resetting the hosts while the old model still stands.
 */
#include "graph/pc/core/model.hpp"

#include <cstring>

#include "graph/pc/core/internal.hpp"
#include "graph/pc/core/recorder.hpp"
#include "graph/pc/core/terminal.hpp"

Byte DisplayMemory[65536];

namespace pc {

Model model;
Byte DrawnLayer[65536];

void ResetForTest(const Settings& s)
{
    TraceClose(model.trace);
    for (const Host* host : Hosts()) host->reset();
    ResetTerminalForTest();
    RemoveTemporaries();  // what an earlier run left half-written
    model = Model{};
    // Keeps EnsureStarted from running Start, which would open the host.
    model.started = true;
    model.settings = s;
    for (const Recorder* recorder : Recorders()) recorder->reset(s);
    model.host = FindHost("headless");
    std::memset(DisplayMemory, 0, sizeof DisplayMemory);
    std::memset(DrawnLayer, 0, sizeof DrawnLayer);
}

}  // namespace pc
