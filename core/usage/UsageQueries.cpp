/*
 * Answers the window's questions with one query each and adds up the periods in C++.
 * ReadUsageSummary works out the limits of its periods from today, fetches one sum per day from
 * the earliest limit on, and adds each day to every period that holds it. Both functions return
 * SQLITE_OK or the code of the failure, and after a failure the output may hold only part of the
 * rows.
 */
#include "core/usage/UsageQueries.h"

#include <algorithm>

#include "core/usage/Sqlite.h"

namespace {

void Add(ByteTotals& totals, const ByteTotals& more)
{
    totals.received += more.received;
    totals.sent += more.sent;
}

}  // namespace

// An interface with a row but no day of traffic is left out by the EXISTS test.
int ReadRecordInterfaces(sqlite3* db, std::vector<UsageInterface>* interfaces)
{
    interfaces->clear();
    SqliteStatement query(db,
                          "SELECT name, loopback FROM interface "
                          "WHERE EXISTS (SELECT 1 FROM day_total WHERE day_total.interface = interface.id) "
                          "ORDER BY name");
    int code;
    while ((code = query.Step()) == SQLITE_ROW)
        interfaces->push_back(UsageInterface{query.Text(0), query.Int64(1) != 0});
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

int ReadUsageSummary(sqlite3* db, const UsageSelection& selection, const LocalDate& today, int monthStartDay,
                     UsageSummary* summary)
{
    *summary = UsageSummary{};
    summary->date = today;
    summary->thisMonthStart = MonthStart(today, monthStartDay);
    summary->lastMonthStart = AddMonths(summary->thisMonthStart, -1);
    const LocalDate nextMonthStart = AddMonths(summary->thisMonthStart, 1);
    const LocalDate yesterday = AddDays(today, -1);
    // With 31 days this is today minus 30, so that today itself takes the last place.
    const LocalDate firstChartDay = AddDays(today, 1 - kUsageChartDays);
    // Usually last month starts earlier, but not always: on 1 March of a 28-day February's year it
    // starts on 1 February, while the chart reaches back to 30 January.
    const LocalDate from = std::min(summary->lastMonthStart, firstChartDay);

    // Filled in beforehand, because the query returns no row for a day without traffic.
    summary->lastDays.resize(kUsageChartDays);
    for (int i = 0; i < kUsageChartDays; ++i)
        summary->lastDays[static_cast<size_t>(i)].day = AddDays(firstChartDay, i);

    // The record's days are ordered as their text is: one range of the
    // table's key.
    SqliteStatement query(db, selection.allButLoopback
                                  ? "SELECT day, SUM(received), SUM(sent) FROM day_total "
                                    "JOIN interface ON interface.id = day_total.interface "
                                    "WHERE day >= ?1 AND interface.loopback = 0 GROUP BY day"
                                  : "SELECT day, SUM(received), SUM(sent) FROM day_total "
                                    "JOIN interface ON interface.id = day_total.interface "
                                    "WHERE day >= ?1 AND interface.name = ?2 GROUP BY day");
    query.Bind(1, DateText(from));
    if (!selection.allButLoopback)
        query.Bind(2, selection.name);
    int code;
    while ((code = query.Step()) == SQLITE_ROW) {
        LocalDate day;
        if (!ParseDateText(query.Text(0), &day))
            continue;  // not a date: no period holds it
        const ByteTotals bytes{query.Unsigned(1), query.Unsigned(2)};
        // Separate tests, not a chain: today's bytes also belong to this month and to the chart's
        // last bar.
        if (day == today)
            Add(summary->today, bytes);
        if (day == yesterday)
            Add(summary->yesterday, bytes);
        // The start belongs to the month and the next start does not, so a day on the border is
        // counted in one month only.
        if (!(day < summary->thisMonthStart) && day < nextMonthStart)
            Add(summary->thisMonth, bytes);
        if (!(day < summary->lastMonthStart) && day < summary->thisMonthStart)
            Add(summary->lastMonth, bytes);
        // Days before the chart give a negative index and days after today give 31 or more; both
        // are left out.
        const int64_t chartIndex = DayNumber(day) - DayNumber(firstChartDay);
        if (chartIndex >= 0 && chartIndex < kUsageChartDays)
            Add(summary->lastDays[static_cast<size_t>(chartIndex)].bytes, bytes);
    }
    return code == SQLITE_DONE ? SQLITE_OK : code;
}
