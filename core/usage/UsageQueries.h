// What the Usage window reads from the record: its interfaces, and the
// totals of one interface, or of all but the loopback, for the periods it
// shows.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/usage/LocalDate.h"

struct UsageInterface {
    std::string name;
    bool loopback = false;
};

// Every interface the record has traffic of, by name.
int ReadRecordInterfaces(sqlite3* db, std::vector<UsageInterface>* interfaces);

// What the totals cover: one interface, or every one but the loopback.
struct UsageSelection {
    bool allButLoopback = true;
    std::string name;  // the interface, when not allButLoopback

    static UsageSelection AllButLoopback() { return {}; }
    static UsageSelection Interface(std::string name) { return {false, std::move(name)}; }
};

struct ByteTotals {
    uint64_t received = 0;
    uint64_t sent = 0;
};

struct DayUsage {
    LocalDate day;
    ByteTotals bytes;
};

// The days the bar chart shows, today the last of them.
constexpr int kUsageChartDays = 31;

struct UsageSummary {
    LocalDate date;            // the day it is "Today" of
    LocalDate thisMonthStart;  // "This month" runs from here to the next month's start
    LocalDate lastMonthStart;
    ByteTotals today;
    ByteTotals yesterday;
    ByteTotals thisMonth;
    ByteTotals lastMonth;
    std::vector<DayUsage> lastDays;  // kUsageChartDays days, oldest first, none left out
};

// The totals of `selection` as of `today`, months starting on
// `monthStartDay`. Days after today (the clock was set back since) count
// in their month, and in no day of the chart.
int ReadUsageSummary(sqlite3* db, const UsageSelection& selection, const LocalDate& today, int monthStartDay,
                     UsageSummary* summary);
