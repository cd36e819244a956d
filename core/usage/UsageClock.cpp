/*
 * Reads the wall clock through std::chrono and leaves the conversion to local time to
 * SystemLocalTime.
 */
#include "core/usage/UsageClock.h"

#include <chrono>

#include "core/usage/UsageSystem.h"

int64_t SystemUsageClock::NowMs() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

LocalTime SystemUsageClock::LocalTimeOf(int64_t unixMs) const
{
    return SystemLocalTime(unixMs);
}
