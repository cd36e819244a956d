/*
 * Drives the traffic rate arithmetic with made-up counter readings and compares whole records
 * field by field. A table of cases starts a record in a given state, passes it through UpdateRate
 * once per sample and looks at the figures, peaks and idle count left at the end. The remaining
 * tests cover what happens to finished records: folding several into one total, clearing that
 * total between refreshes, and resetting peaks while the last counters stay.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "core/rates/IfRateRecord.h"

namespace {

struct Sample {
    uint32_t in;
    uint32_t out;
};

// The expected record is compared only after the last sample, so a case that cares about a step in
// between needs its own row with fewer samples. Both records are filled by position, so their
// values must follow the field order of TIfRateRecord.
struct RateCase {
    const char* name;
    TIfRateRecord start;
    std::vector<Sample> samples;
    TIfRateRecord expected;
};

// Keeps test listings readable instead of dumping the case's bytes.
void PrintTo(const RateCase& c, std::ostream* os)
{
    *os << c.name;
}

// Uses EXPECT rather than ASSERT, so one differing field does not hide the others. A field added
// to the record goes unchecked until it gets a line here.
void ExpectRecord(const TIfRateRecord& actual, const TIfRateRecord& expected)
{
    EXPECT_EQ(actual.InOctetsPerSec, expected.InOctetsPerSec);
    EXPECT_EQ(actual.OutOctetsPerSec, expected.OutOctetsPerSec);
    EXPECT_EQ(actual.LastInOctets, expected.LastInOctets);
    EXPECT_EQ(actual.LastOutOctets, expected.LastOutOctets);
    EXPECT_EQ(actual.MaxInOctetsPerSec, expected.MaxInOctetsPerSec);
    EXPECT_EQ(actual.MaxOutOctetsPerSec, expected.MaxOutOctetsPerSec);
    EXPECT_EQ(actual.IdleCount, expected.IdleCount);
}

// Serves the idle cases: repeating {10, 10} on a record whose last counters are 10 gives a
// difference of 0 both ways. The idle count climbs to 10 with the peaks untouched; the eleventh
// sample halves 80 to 40 and 41 to 20, and the count returns to 0.
std::vector<Sample> Repeat(Sample sample, int times)
{
    return std::vector<Sample>(times, sample);
}

// Fields: InPerSec, OutPerSec, LastIn, LastOut, MaxIn, MaxOut, Idle.
const std::vector<RateCase>& RateCases()
{
    // clang-format off
    static const std::vector<RateCase> cases = {
        {"first sample shows the whole counter but sets no peak", {}, {{5000, 700}},
         {5000, 700, 5000, 700, 0, 0, 0}},
        {"second sample sets the peaks", {}, {{5000, 700}, {5600, 710}},
         {600, 10, 5600, 710, 600, 10, 0}},
        {"previous counter of zero never raises the peak", {0, 0, 0, 9, 3, 3, 0}, {{100, 19}},
         {100, 10, 100, 19, 3, 10, 0}},
        {"counter wrap gives the true difference", {0, 0, 4294967290u, 4294967295u, 0, 0, 0},
         {{5, 2}}, {11, 3, 5, 2, 11, 3, 0}},
        {"figure equal to the peak leaves it", {0, 0, 100, 100, 50, 50, 4}, {{150, 150}},
         {50, 50, 150, 150, 50, 50, 0}},
        {"larger figure replaces the peak", {0, 0, 100, 100, 50, 50, 0}, {{151, 100}},
         {51, 0, 151, 100, 51, 50, 0}},
        {"4294967295 is compared unsigned", {0, 0, 1, 1, 2147483648u, 0, 0}, {{0, 1}},
         {4294967295u, 0, 0, 1, 4294967295u, 0, 0}},
        {"ten quiet samples leave the peaks", {0, 0, 10, 10, 80, 40, 0}, Repeat({10, 10}, 10),
         {0, 0, 10, 10, 80, 40, 10}},
        {"eleventh quiet sample halves both peaks", {0, 0, 10, 10, 80, 41, 0},
         Repeat({10, 10}, 11), {0, 0, 10, 10, 40, 20, 0}},
        {"twenty-second quiet sample halves again", {0, 0, 10, 10, 80, 41, 0},
         Repeat({10, 10}, 22), {0, 0, 10, 10, 20, 10, 0}},
        {"peak of one halves to zero, zero stays zero", {0, 0, 10, 10, 1, 0, 0},
         Repeat({10, 10}, 11), {0, 0, 10, 10, 0, 0, 0}},
        {"traffic in one direction restarts the idle count", {0, 0, 10, 10, 80, 40, 9},
         {{10, 10}, {10, 11}}, {0, 1, 10, 11, 80, 40, 0}},
        {"idle count does not carry over traffic", {0, 0, 10, 10, 80, 40, 10}, {{11, 10}},
         {1, 0, 11, 10, 80, 40, 0}},
    };
    // clang-format on
    return cases;
}

class UpdateRateTest : public testing::TestWithParam<RateCase> {};

TEST_P(UpdateRateTest, GivesFiguresPeaksAndIdleCount)
{
    // A copy, because UpdateRate changes the record in place and the case itself is const.
    TIfRateRecord record = GetParam().start;
    for (const Sample& sample : GetParam().samples) {
        // Each call takes the counter stored by the one before, so the order of samples matters.
        // The difference is modulo 2^32: a last counter of 4294967290 followed by 5 gives 11.
        UpdateRate(record, sample.in, sample.out);
    }
    ExpectRecord(record, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, UpdateRateTest, testing::ValuesIn(RateCases()),
                         [](const testing::TestParamInfo<RateCase>& info) {
                             // GoogleTest wants unique parameter names made of letters, digits and
                             // underscores. Two case names differing only in punctuation would
                             // become the same name here.
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c) {
                                 // The cast matters because isalnum is undefined for negative
                                 // values, which a plain char may hold.
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             }
                             return name;
                         });

TEST(FoldTotalsTest, TakesTheHighestOfEachFigureAcrossPositions)
{
    TIfRateRecord total{};
    // Each figure is folded by itself, so the total can mix positions: 700 comes from the second
    // record and 500 from the first. The last counters and the idle count stay 0.
    FoldTotals(total, {10, 500, 1, 2, 300, 9, 3});
    FoldTotals(total, {700, 20, 5, 6, 40, 4294967295u, 0});
    FoldTotals(total, {5, 5, 9, 9, 5, 5, 7});
    ExpectRecord(total, {700, 500, 0, 0, 300, 4294967295u, 0});
}

TEST(FoldTotalsTest, ClearTotalsStartsTheNextRefreshFromZero)
{
    TIfRateRecord total{};
    FoldTotals(total, {900, 900, 0, 0, 900, 900, 0});
    // Folding only ever raises a figure, so without this call the 900s would outlive the smaller
    // values that follow.
    ClearTotals(total);
    FoldTotals(total, {1, 2, 0, 0, 3, 4, 0});
    ExpectRecord(total, {1, 2, 0, 0, 3, 4, 0});
}

TEST(ResetMaxTest, ClearsEveryPeakAndKeepsTheRest)
{
    TIfRateRecords rates{};
    for (uint32_t r = 0; r < rates.size(); ++r) {
        // Seven different values per record, so a reset that touches the wrong field shows up.
        rates[r] = {r + 1, r + 2, r + 3, r + 4, r + 5, r + 6, r + 7};
    }
    TIfRateRecord total{11, 12, 0, 0, 15, 16, 0};

    ResetMax(rates, total);

    for (uint32_t r = 0; r < rates.size(); ++r) {
        SCOPED_TRACE(r);
        ExpectRecord(rates[r], {r + 1, r + 2, r + 3, r + 4, 0, 0, r + 7});
    }
    ExpectRecord(total, {11, 12, 0, 0, 0, 0, 0});
}

TEST(ResetMaxTest, NextSampleRebuildsPeaksFromItsOwnFigure)
{
    TIfRateRecords rates{};
    TIfRateRecord total{};
    UpdateRate(rates[0], 1000, 1000);
    UpdateRate(rates[0], 9000, 9000);
    // The last counters must survive this: the next figure is 9100 - 9000 = 100 and becomes the
    // peak. Had they been zeroed, that sample would count as a first one and set no peak.
    ResetMax(rates, total);
    UpdateRate(rates[0], 9100, 9050);
    EXPECT_EQ(rates[0].MaxInOctetsPerSec, 100u);
    EXPECT_EQ(rates[0].MaxOutOctetsPerSec, 50u);
}

}  // namespace
