// Calendar dates and times of day as the user's clock shows them: the usage
// record files traffic under the local date of the read that counted it,
// and its "month" runs from a day of the user's choosing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct LocalDate {
    int year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to 31
};

bool operator==(const LocalDate& a, const LocalDate& b);
bool operator!=(const LocalDate& a, const LocalDate& b);
bool operator<(const LocalDate& a, const LocalDate& b);

struct LocalTime {
    LocalDate date;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Days from 1970-01-01 in the proleptic Gregorian calendar, and back.
int64_t DayNumber(const LocalDate& date);
LocalDate DateOfDayNumber(int64_t dayNumber);
LocalDate AddDays(const LocalDate& date, int64_t days);

// The time `unixMs` (milliseconds since 1970-01-01 UTC) shows on a clock
// `offsetSeconds` east of UTC.
LocalTime LocalTimeAtOffset(int64_t unixMs, int64_t offsetSeconds);

// "2026-12-18", as the record and its views keep days.
std::string DateText(const LocalDate& date);
// Reads DateText's form back; false for anything else, or a day that does
// not exist.
bool ParseDateText(std::string_view text, LocalDate* date);

// "2026-12-18 10:12".
std::string MinuteText(const LocalTime& time);

// The record's months start on a day from 1 to 28, so that every calendar
// month has it.
constexpr int kFirstMonthStartDay = 1;
constexpr int kLastMonthStartDay = 28;

// The first day of the month holding `date` when months start on
// `startDay`: with 15, 2026-03-14 is in the month from 2026-02-15.
LocalDate MonthStart(const LocalDate& date, int startDay);
// The month start `months` months after (or before, when negative) the
// month start `start`.
LocalDate AddMonths(const LocalDate& start, int months);
