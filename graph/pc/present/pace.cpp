// The pacing rule's arithmetic.
#include "graph/pc/present/pace.hpp"

#include <algorithm>

namespace pc {

long long SleepRequest(long long now, long long deadline, long long wake_late, long long slice)
{
    const long long request = deadline - wake_late;
    if (request <= now) return 0;
    return std::min(request, now + slice);
}

long long NextWakeLate(long long estimate, long long observed, long long most)
{
    // From 50,000, a wake 10,000 late gives 40,000, but one 114,000 late gives only 51,000.
    estimate += observed < estimate ? (observed - estimate) / 4 : (observed - estimate) / 64;
    return std::clamp(estimate, 0LL, most);
}

long long StepRequest(long long now, long long request, long long step)
{
    if (step == 0) return request;
    // Half a step is added to round: with steps of 1,000,000, 1,600,000 ahead becomes 2,000,000,
    // and 400,000 gives 0.
    const long long steps = (request - now + step / 2) / step;
    return steps == 0 ? 0 : now + steps * step;
}

}  // namespace pc
