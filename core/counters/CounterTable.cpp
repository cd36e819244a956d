/*
 * Refills one fixed table of counters: Clear resets the tallies but leaves old rows in place, and
 * Add blanks each row as it hands it out.
 */
#include "core/counters/CounterTable.h"

#include <algorithm>
#include <chrono>

void CounterTable::Clear()
{
    status = 0;
    readMs = 0;
    count = 0;
    total = 0;
}

CounterRow* CounterTable::Add()
{
    // Stops at the maximum, since wrapping to 0 would make Overflowed false.
    if (total != UINT32_MAX)
        ++total;
    if (count == rows.size())
        return nullptr;
    CounterRow& row = rows[count++];
    row = CounterRow{};
    return &row;
}

void SetCounterText(std::array<char, kCounterTextLen>& field, std::string_view text)
{
    // One byte stays free for the terminator, so 300 ASCII bytes are cut to 255.
    size_t len = std::min(text.size(), field.size() - 1);
    // Back off continuation bytes (10xxxxxx) so a character is never cut.
    if (len < text.size())
        while (len > 0 && (static_cast<unsigned char>(text[len]) & 0xC0) == 0x80)
            --len;
    std::copy_n(text.data(), len, field.data());
    field[len] = '\0';
}

int64_t SteadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
