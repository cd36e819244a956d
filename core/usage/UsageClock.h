// The clock the usage record dates its traffic by. The record keeps the
// local date of each read, so the wall clock and the conversion to local
// time both come through here: the tests set the clock back and forward and
// change the time zone without touching the machine's.
#pragma once

#include <cstdint>

#include "core/usage/LocalDate.h"

class UsageClock {
public:
    virtual ~UsageClock() = default;
    // The wall clock: milliseconds since 1970-01-01 UTC.
    virtual int64_t NowMs() const = 0;
    // What the user's clock shows at `unixMs`, in the time zone (and its
    // daylight saving rules) in force now.
    virtual LocalTime LocalTimeOf(int64_t unixMs) const = 0;

    LocalDate Today() const { return LocalTimeOf(NowMs()).date; }
};

// The machine's clock and time zone, a change of zone taking effect at once.
class SystemUsageClock final : public UsageClock {
public:
    int64_t NowMs() const override;
    LocalTime LocalTimeOf(int64_t unixMs) const override;
};
