/*
 * Checks LocalDate's calendar arithmetic against tables of known answers: day numbers and back,
 * local clock times at an offset from UTC, dates read from text, and months that begin on a chosen
 * day. The day-number test also walks a long unbroken run of days, so a slip at a leap day or the
 * end of a century shows up. The tests share no state and need no order.
 */
#include <gtest/gtest.h>

#include "core/usage/LocalDate.h"

namespace {

TEST(LocalDateTest, DayNumbersCountFrom1970BothWays)
{
    // 1900 and 2100 are not leap years: 2100-03-01 is 130 * 365 + 32 leap days + 59 = 47541.
    const struct {
        LocalDate date;
        int64_t dayNumber;
    } cases[] = {
        {{1970, 1, 1}, 0},       {{1969, 12, 31}, -1},  {{2000, 2, 29}, 11016}, {{2000, 3, 1}, 11017},
        {{2026, 12, 18}, 20805}, {{2100, 3, 1}, 47541}, {{1900, 3, 1}, -25508}, {{2024, 12, 31}, 20088},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(DateText(c.date));
        EXPECT_EQ(DayNumber(c.date), c.dayNumber);
        EXPECT_EQ(DateOfDayNumber(c.dayNumber), c.date);
    }
    // Every day of four centuries round the year 2000 comes back as itself,
    // one after the other.
    LocalDate previous = DateOfDayNumber(-200000);
    // Each day must also be later than the one before. ASSERT stops at the first wrong day instead
    // of reporting all that follow.
    for (int64_t day = -199999; day < 200000; ++day) {
        const LocalDate date = DateOfDayNumber(day);
        ASSERT_EQ(DayNumber(date), day);
        ASSERT_TRUE(previous < date);
        previous = date;
    }
}

TEST(LocalDateTest, LocalTimeAtAnOffsetFallsOnTheDayItsClockShows)
{
    const int64_t december18At10 = 1797588000000LL;  // 2026-12-18 10:00 UTC
    // Seconds are dropped, not rounded: 10:00 less 10:00:01 is 23:59:59 the day before, shown as
    // 23:59. Times before 1970 round down as well, so -1 ms falls on 1969-12-31.
    const struct {
        int64_t unixMs;
        int64_t offsetSeconds;
        const char* shown;
    } cases[] = {
        {december18At10, 0, "2026-12-18 10:00"},
        {december18At10, 14 * 3600, "2026-12-19 00:00"},
        {december18At10, -10 * 3600 - 1, "2026-12-17 23:59"},
        {december18At10 + 59999, 5 * 3600 + 1800, "2026-12-18 15:30"},
        {-1, 0, "1969-12-31 23:59"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(MinuteText(LocalTimeAtOffset(c.unixMs, c.offsetSeconds)), c.shown);
    }
}

TEST(LocalDateTest, DateTextReadsBackOnlyRealDays)
{
    LocalDate date;
    ASSERT_TRUE(ParseDateText("2024-02-29", &date));
    EXPECT_EQ(date, (LocalDate{2024, 2, 29}));
    for (const char* text : {"2023-02-29", "2026-13-01", "2026-00-10", "2026-04-31", "2026-4-01",
                             "2026/04/01", "20260401", "2026-04-01 ", "", "abcd-ef-gh"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ParseDateText(text, &date));
    }
}

TEST(LocalDateTest, AMonthRunsFromItsStartDayToTheDayBeforeTheNext)
{
    // A date before the start day belongs to the period begun in the previous month: 14 March with
    // start day 15 gives 15 February.
    const struct {
        LocalDate date;
        int startDay;
        LocalDate start;
    } cases[] = {
        {{2026, 3, 14}, 1, {2026, 3, 1}},     {{2026, 3, 1}, 1, {2026, 3, 1}},
        {{2026, 3, 14}, 15, {2026, 2, 15}},   {{2026, 3, 15}, 15, {2026, 3, 15}},
        {{2026, 1, 5}, 28, {2025, 12, 28}},   {{2026, 2, 28}, 28, {2026, 2, 28}},
        {{2024, 2, 29}, 28, {2024, 2, 28}},   {{2026, 3, 27}, 28, {2026, 2, 28}},
        {{2026, 12, 31}, 28, {2026, 12, 28}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(DateText(c.date) + " from day " + std::to_string(c.startDay));
        EXPECT_EQ(MonthStart(c.date, c.startDay), c.start);
    }
    EXPECT_EQ(AddMonths({2026, 12, 28}, 1), (LocalDate{2027, 1, 28}));
    EXPECT_EQ(AddMonths({2026, 1, 15}, -1), (LocalDate{2025, 12, 15}));
    EXPECT_EQ(AddMonths({2026, 1, 1}, -25), (LocalDate{2023, 12, 1}));
}

}  // namespace
