/*
 * Turns instants, day numbers and calendar dates into one another by integer arithmetic alone; the
 * offset from UTC comes from the caller. Steps of days go through DayNumber and DateOfDayNumber,
 * which undo each other, while steps of months work on a count of months and leave the day as it
 * is. The conversions take their dates as valid; ParseDateText is where text is checked.
 */
#include "core/usage/LocalDate.h"

#include <cstdio>
#include <tuple>

namespace {

constexpr int64_t kSecondsPerDay = 86400;

// Floor division, so that times before 1970 fall on the day before.
int64_t FloorDiv(int64_t a, int64_t b)
{
    // C++ division rounds toward zero: -1 / 86400 is 0 with a remainder, so one is taken off and
    // the last second of 1969 falls on day -1.
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

bool operator==(const LocalDate& a, const LocalDate& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

bool operator!=(const LocalDate& a, const LocalDate& b)
{
    return !(a == b);
}

bool operator<(const LocalDate& a, const LocalDate& b)
{
    return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
}

// The civil-calendar conversions count in eras of 400 years, which repeat
// exactly, from a year that starts in March so that the leap day is last.
int64_t DayNumber(const LocalDate& date)
{
    // January and February count in the year that began the March before: 2026-01-10 is in year
    // 2025, month 10 from March.
    const int64_t year = date.month <= 2 ? date.year - 1 : date.year;
    const int64_t era = FloorDiv(year, 400);
    const int64_t yearOfEra = year - era * 400;
    const int64_t monthFromMarch = date.month > 2 ? date.month - 3 : date.month + 9;
    // The fraction gives the days before a month counted from March: 0, 31, 61, 92 for March to
    // June.
    const int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + date.day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era has 400 * 365 + 97 = 146097 days. 1970-01-01 comes to 4 * 146097 + 135080 = 719468,
    // so taking that off makes it day 0.
    return era * 146097 + dayOfEra - 719468;
}

LocalDate DateOfDayNumber(int64_t dayNumber)
{
    const int64_t z = dayNumber + 719468;
    const int64_t era = FloorDiv(z, 146097);
    const int64_t dayOfEra = z - era * 146097;
    // Takes the leap days out before dividing by 365. The era's last day, 146096, gives 146096 -
    // 100 + 4 - 1 = 145999, hence year 399; without the last term it would be year 400.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    LocalDate date;
    date.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    date.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    date.year = static_cast<int>(yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0));
    return date;
}

LocalDate AddDays(const LocalDate& date, int64_t days)
{
    return DateOfDayNumber(DayNumber(date) + days);
}

LocalTime LocalTimeAtOffset(int64_t unixMs, int64_t offsetSeconds)
{
    // The offset goes in before the split into days, so that the date is the local one too.
    const int64_t seconds = FloorDiv(unixMs, 1000) + offsetSeconds;
    const int64_t day = FloorDiv(seconds, kSecondsPerDay);
    const int64_t ofDay = seconds - day * kSecondsPerDay;
    LocalTime time;
    time.date = DateOfDayNumber(day);
    time.hour = static_cast<int>(ofDay / 3600);
    time.minute = static_cast<int>(ofDay / 60 % 60);
    time.second = static_cast<int>(ofDay % 60);
    return time;
}

std::string DateText(const LocalDate& date)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

bool ParseDateText(std::string_view text, LocalDate* date)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    int fields[3] = {};
    const size_t starts[3] = {0, 5, 8};
    const size_t lengths[3] = {4, 2, 2};
    for (int f = 0; f < 3; ++f) {
        for (size_t i = 0; i < lengths[f]; ++i) {
            const char c = text[starts[f] + i];
            if (c < '0' || c > '9')
                return false;
            fields[f] = fields[f] * 10 + (c - '0');
        }
    }
    // The month is tested first because DaysInMonth uses it as an index into its table.
    if (fields[1] < 1 || fields[1] > 12 || fields[2] < 1 || fields[2] > DaysInMonth(fields[0], fields[1]))
        return false;
    *date = LocalDate{fields[0], fields[1], fields[2]};
    return true;
}

std::string MinuteText(const LocalTime& time)
{
    char text[16];
    std::snprintf(text, sizeof text, " %02d:%02d", time.hour, time.minute);
    return DateText(time.date) + text;
}

LocalDate MonthStart(const LocalDate& date, int startDay)
{
    const LocalDate start{date.year, date.month, startDay};
    return date.day >= startDay ? start : AddMonths(start, -1);
}

LocalDate AddMonths(const LocalDate& start, int months)
{
    // Counting in months lets a step cross years: 2026-01 less one is 24311, which gives year
    // 2025, month 12.
    const int index = start.year * 12 + (start.month - 1) + months;
    const int year = static_cast<int>(FloorDiv(index, 12));
    return LocalDate{year, index - year * 12 + 1, start.day};
}
