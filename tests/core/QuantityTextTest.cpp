/*
 * Checks how byte counts are written in decimal units, from zero to the largest 64-bit value.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "core/text/QuantityText.h"

namespace {

TEST(FormatByteCountTest, WritesWholeBytesThenThreeSignificantDigits)
{
    // Pairs of neighbours pin the rounding: 99949 gives 99.9 kB but 99950 gives 100 kB, and 999500
    // already rounds up into the next unit.
    const struct {
        uint64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 B"},
        {1, "1 B"},
        {999, "999 B"},
        {1000, "1.00 kB"},
        {1234, "1.23 kB"},
        {1235, "1.24 kB"},
        {99949, "99.9 kB"},
        {99950, "100 kB"},
        {999499, "999 kB"},
        {999500, "1.00 MB"},
        {120000000, "120 MB"},
        {1350000000, "1.35 GB"},
        {1234567890123, "1.23 TB"},
        {999500000000000000, "1.00 EB"},
        {UINT64_MAX, "18.4 EB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatByteCount(c.bytes), c.text);
    }
}

}  // namespace
