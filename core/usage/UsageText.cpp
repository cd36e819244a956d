/*
 * Builds display lines from a summary's byte totals and a local time, keeping no state; UsageLine
 * takes the period and its totals separately, so both must be for the same period, as TotalsOf
 * picks them.
 */
#include "core/usage/UsageText.h"

#include "core/text/QuantityText.h"

const char* PeriodName(UsagePeriod period)
{
    switch (period) {
    case UsagePeriod::Today:
        return "Today";
    case UsagePeriod::Yesterday:
        return "Yesterday";
    case UsagePeriod::ThisMonth:
        return "This month";
    case UsagePeriod::LastMonth:
        return "Last month";
    }
    // Reached only by a value outside the enumerators; UsageLine would then start with ":
    // received".
    return "";
}

const ByteTotals& TotalsOf(const UsageSummary& summary, UsagePeriod period)
{
    switch (period) {
    case UsagePeriod::Yesterday:
        return summary.yesterday;
    case UsagePeriod::ThisMonth:
        return summary.thisMonth;
    case UsagePeriod::LastMonth:
        return summary.lastMonth;
    case UsagePeriod::Today:
        break;
    }
    // Today and values outside the enum end here; the reference points into `summary` and is valid
    // only as long as it.
    return summary.today;
}

std::string UsageLine(UsagePeriod period, const ByteTotals& totals)
{
    // The total of two 64-bit counts, which no real traffic reaches, stops
    // at the largest count rather than wrapping.
    const uint64_t total =
        totals.received + totals.sent < totals.received ? UINT64_MAX : totals.received + totals.sent;
    return std::string(PeriodName(period)) + ": received " + FormatByteCount(totals.received) + ", sent " +
           FormatByteCount(totals.sent) + ", total " + FormatByteCount(total);
}

std::string RecordedSinceLine(const LocalTime& since)
{
    return "Recorded since " + MinuteText(since);
}
