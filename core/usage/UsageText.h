// The Usage window's lines, in the form the user reads and copies:
//   Today: received 1.23 GB, sent 120 MB, total 1.35 GB
//   Recorded since 2026-12-18 10:12
#pragma once

#include <string>

#include "core/usage/LocalDate.h"
#include "core/usage/UsageQueries.h"

enum class UsagePeriod { Today, Yesterday, ThisMonth, LastMonth };

// "Today", "Yesterday", "This month", "Last month".
const char* PeriodName(UsagePeriod period);

// The period's totals of a summary.
const ByteTotals& TotalsOf(const UsageSummary& summary, UsagePeriod period);

// "Today: received 1.23 GB, sent 120 MB, total 1.35 GB": sizes as
// FormatByteCount writes them.
std::string UsageLine(UsagePeriod period, const ByteTotals& totals);

// "Recorded since 2026-12-18 10:12", the local time the record began.
std::string RecordedSinceLine(const LocalTime& since);
