// Looking up the registry of hosts, and what the run asks of the one chosen.
#include "graph/pc/core/host.hpp"
#include "graph/pc/core/model.hpp"

namespace pc {

const Host* FindHost(std::string_view name)
{
    for (const Host* host : Hosts())
        if (name == host->name) return host;
    return nullptr;
}

const Host* ChooseHost(const Settings& settings)
{
    if (!settings.host.empty()) return FindHost(settings.host);
    const Host* chosen = Hosts().front();
    // No check counts as yes for the default, but as no for the later hosts below.
    if (!chosen->available || chosen->available()) return chosen;
    for (const Host* host : Hosts().subspan(1))
        if (host->available && host->available()) return host;
    return chosen;
}

std::string HostNames()
{
    std::string names;
    for (const Host* host : Hosts()) names += (names.empty() ? "" : ", ") + std::string(host->name);
    return names;
}

bool RealTime()
{
    const Host& host = *model.host;
    // Reads model.host, so the host must be chosen first; Start asks this only after open.
    return host.real_time || model.settings.realtime || (host.terminal_keys && !model.settings.keys_scripted);
}

}  // namespace pc
