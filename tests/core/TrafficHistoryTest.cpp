#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/TrafficHistory.h"

namespace {

struct Row {
    uint32_t index;
    std::u16string name;
    uint32_t in;
    uint32_t out;
    std::string descr;
};

MIB_IFROW MakeRow(const Row& from)
{
    MIB_IFROW row{};
    row.dwIndex = from.index;
    std::copy(from.name.begin(), from.name.end(), row.wszName);
    row.dwInOctets = from.in;
    row.dwOutOctets = from.out;
    std::memcpy(row.bDescr, from.descr.data(), from.descr.size());
    row.dwDescrLen = static_cast<uint32_t>(from.descr.size());
    return row;
}

IfTableSnapshot Table(const std::vector<Row>& rows)
{
    IfTableSnapshot table;
    for (const Row& row : rows) {
        table.buffer.table[table.buffer.dwNumEntries++] = MakeRow(row);
    }
    return table;
}

IfTableSnapshot FailedTable()
{
    IfTableSnapshot table = Table({{1, u"eth0", 99999999, 99999999, ""}});
    table.status = 31;  // the rows of a failed read are never looked at
    return table;
}

InterfaceKey Key(uint32_t index, const std::u16string& name)
{
    return KeyOf(MakeRow({index, name, 0, 0, ""}));
}

const InterfaceKey kEth0 = Key(1, u"eth0");

Row Eth0(uint32_t in, uint32_t out)
{
    return {1, u"eth0", in, out, "Ethernet"};
}

Row Lo(uint32_t in, uint32_t out)
{
    return {2, u"lo", in, out, "Loopback"};
}

struct Read {
    int64_t timeMs;
    IfTableSnapshot table;
};

// A rate pair, or nullopt for a gap.
struct Expected {
    int64_t timeMs;
    std::optional<std::pair<double, double>> rates;
};
const std::nullopt_t kGap = std::nullopt;

struct HistoryCase {
    const char* name;
    std::vector<Read> reads;
    std::vector<Expected> eth0;  // the samples eth0 shows afterwards
};

void PrintTo(const HistoryCase& c, std::ostream* os)
{
    *os << c.name;
}

void ExpectSamples(const TrafficSpan& span, const std::vector<Expected>& expected)
{
    ASSERT_EQ(span.samples.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("sample " + std::to_string(i));
        const TrafficSample& sample = span.samples[i];
        EXPECT_EQ(sample.timeMs, expected[i].timeMs);
        ASSERT_EQ(sample.IsGap(), !expected[i].rates.has_value());
        if (expected[i].rates) {
            EXPECT_DOUBLE_EQ(sample.inBytesPerSec, expected[i].rates->first);
            EXPECT_DOUBLE_EQ(sample.outBytesPerSec, expected[i].rates->second);
        }
    }
}

const std::vector<HistoryCase>& HistoryCases()
{
    // clang-format off
    static const std::vector<HistoryCase> cases = {
        {"an interface's first sample is a gap",
         {{5000, Table({Eth0(70000, 900)})}},
         {{5000, kGap}}},
        {"a second read a second later gives the difference per second",
         {{0, Table({Eth0(1000, 500)})}, {1000, Table({Eth0(3000, 800)})}},
         {{0, kGap}, {1000, {{2000, 300}}}}},
        {"two reads 100 ms apart give the true rate, not ten times less",
         {{0, Table({Eth0(0, 0)})}, {100, Table({Eth0(1000, 50)})}},
         {{0, kGap}, {100, {{10000, 500}}}}},
        {"a counter that wraps past 2^32 gives the true difference",
         {{0, Table({Eth0(4294967290u, 4294967295u)})}, {1000, Table({Eth0(5, 2)})}},
         {{0, kGap}, {1000, {{11, 3}}}}},
        {"an interface moved down by a new one ahead keeps its own counters",
         {{0, Table({Eth0(1000, 1000)})},
          {1000, Table({Lo(900000000, 900000000), Eth0(1500, 1100)})}},
         {{0, kGap}, {1000, {{500, 100}}}}},
        {"a table sorted by index keeps each interface's line",
         {{0, Table({{7, u"wlan0", 5000000, 6000000, "Wireless"}, Eth0(100, 100)})},
          {1000, Table({Eth0(300, 200), {7, u"wlan0", 5000500, 6000600, "Wireless"}})}},
         {{0, kGap}, {1000, {{200, 100}}}}},
        {"an interface gone from a read comes back as a gap, never a spike",
         {{0, Table({Eth0(1000, 1000)})}, {1000, Table({Eth0(2000, 1500)})},
          {2000, Table({Lo(0, 0)})}, {3000, Table({Eth0(10, 10)})}, {4000, Table({Eth0(110, 60)})}},
         {{0, kGap}, {1000, {{1000, 500}}}, {3000, kGap}, {4000, {{100, 50}}}}},
        {"a failed read is not recorded: the next rate spans both intervals",
         {{0, Table({Eth0(0, 0)})}, {1000, FailedTable()}, {2000, Table({Eth0(4000, 1000)})}},
         {{0, kGap}, {2000, {{2000, 500}}}}},
        {"a read at the same time as the last is a gap and the next rate starts from it",
         {{0, Table({Eth0(0, 0)})}, {1000, Table({Eth0(1000, 0)})}, {1000, Table({Eth0(1500, 0)})},
          {2000, Table({Eth0(2500, 0)})}},
         {{0, kGap}, {1000, {{1000, 0}}}, {1000, kGap}, {2000, {{1000, 0}}}}},
        {"a read timed before the last one is refused",
         {{0, Table({Eth0(0, 0)})}, {1000, Table({Eth0(1000, 0)})}, {500, Table({Eth0(999999, 0)})},
          {2000, Table({Eth0(3000, 0)})}},
         {{0, kGap}, {1000, {{1000, 0}}}, {2000, {{2000, 0}}}}},
        {"the same name under another index is another interface",
         {{0, Table({Eth0(0, 0)})}, {1000, Table({{9, u"eth0", 5000, 5000, ""}})},
          {2000, Table({Eth0(800, 400)})}},
         {{0, kGap}, {2000, kGap}}},
        {"a second row with the same key in one read is left out",
         {{0, Table({Eth0(1000, 0), Eth0(777777, 0)})}, {1000, Table({Eth0(2000, 0), Eth0(5, 0)})}},
         {{0, kGap}, {1000, {{1000, 0}}}}},
    };
    // clang-format on
    return cases;
}

class HistoryRateTest : public testing::TestWithParam<HistoryCase> {};

TEST_P(HistoryRateTest, ShowsTrueRatesOfEachInterface)
{
    TTrafficHistory history;
    for (const Read& read : GetParam().reads) {
        history.Record(read.table, read.timeMs);
    }
    ExpectSamples(history.Span(kEth0), GetParam().eth0);
}

INSTANTIATE_TEST_SUITE_P(Cases, HistoryRateTest, testing::ValuesIn(HistoryCases()));

TEST(TrafficHistoryTest, RefusedReadsSayIt)
{
    TTrafficHistory history;
    EXPECT_FALSE(history.Record(FailedTable(), 0));
    EXPECT_TRUE(history.Record(Table({Eth0(0, 0)}), 1000));
    EXPECT_FALSE(history.Record(Table({Eth0(0, 0)}), 999));
    EXPECT_TRUE(history.Record(Table({}), 1000));
}

TEST(TrafficHistoryTest, ListsTheLastRecordedReadInTableOrder)
{
    TTrafficHistory history;
    EXPECT_TRUE(history.Interfaces().empty());
    history.Record(Table({Eth0(0, 0), Lo(0, 0)}), 0);
    history.Record(Table({Lo(0, 0), Eth0(0, 0), Eth0(0, 0)}), 1000);
    history.Record(FailedTable(), 2000);

    const std::vector<HistoryInterface> interfaces = history.Interfaces();
    ASSERT_EQ(interfaces.size(), 2u);
    EXPECT_TRUE(interfaces[0].key == Key(2, u"lo"));
    EXPECT_EQ(interfaces[0].descr, "Loopback");
    EXPECT_TRUE(interfaces[1].key == kEth0);
    EXPECT_EQ(interfaces[1].descr, "Ethernet");
}

TEST(TrafficHistoryTest, KeepsOnlyTheLastFiveMinutes)
{
    TTrafficHistory history;
    for (int64_t t = 0; t <= 400000; t += 1000) {
        history.Record(Table({Eth0(static_cast<uint32_t>(t), 0)}), t);
    }
    const TrafficSpan span = history.Span(kEth0);
    EXPECT_EQ(span.nowMs, 400000);
    ASSERT_EQ(span.samples.size(), 301u);
    EXPECT_EQ(span.samples.front().timeMs, 100000);
    EXPECT_DOUBLE_EQ(span.samples.front().inBytesPerSec, 1000);
}

TEST(TrafficHistoryTest, ManyReadsASecondKeepTheNewestSamplesThatFit)
{
    TTrafficHistory history;
    const int64_t last = 100 * static_cast<int64_t>(kHistorySamplesPerInterface + 500);
    for (int64_t t = 0; t <= last; t += 100) {
        history.Record(Table({Eth0(static_cast<uint32_t>(t), 0)}), t);
    }
    const TrafficSpan span = history.Span(kEth0);
    ASSERT_EQ(span.samples.size(), kHistorySamplesPerInterface);
    EXPECT_EQ(span.samples.front().timeMs,
              last - 100 * static_cast<int64_t>(kHistorySamplesPerInterface - 1));
    EXPECT_EQ(span.samples.back().timeMs, last);
    EXPECT_DOUBLE_EQ(span.samples.back().inBytesPerSec, 1000);
}

TEST(TrafficHistoryTest, ForgetsAnInterfaceNotReadForFiveMinutes)
{
    TTrafficHistory history;
    history.Record(Table({Eth0(0, 0), Lo(0, 0)}), 0);
    history.Record(Table({Eth0(1000, 0), Lo(0, 0)}), 1000);
    history.Record(Table({Lo(0, 0)}), 1000 + kTrafficSpanMs);
    EXPECT_EQ(history.Span(kEth0).samples.size(), 1u) << "read exactly five minutes ago: still kept";

    history.Record(Table({Lo(0, 0)}), 1001 + kTrafficSpanMs);
    EXPECT_TRUE(history.Span(kEth0).samples.empty());

    history.Record(Table({Eth0(5000, 0), Lo(0, 0)}), 2000 + kTrafficSpanMs);
    ExpectSamples(history.Span(kEth0), {{2000 + kTrafficSpanMs, kGap}});
}

TEST(TrafficHistoryTest, ANewInterfaceTakesTheSlotOfTheOneGoneLongest)
{
    TTrafficHistory history;
    // Interface i is read alone at i seconds, so interface 0 has been gone longest.
    const auto only = [](uint32_t index) { return Table({{index, u"if", 100 * index, 0, ""}}); };
    for (uint32_t i = 0; i < kHistoryInterfaceSlots; ++i) {
        history.Record(only(i), 1000 * i);
    }
    const uint32_t newcomer = 100;
    history.Record(only(newcomer), 1000 * kHistoryInterfaceSlots);

    EXPECT_TRUE(history.Span(Key(0, u"if")).samples.empty());
    for (uint32_t i = 1; i < kHistoryInterfaceSlots; ++i) {
        EXPECT_EQ(history.Span(Key(i, u"if")).samples.size(), 1u) << "interface " << i;
    }
    EXPECT_EQ(history.Span(Key(newcomer, u"if")).samples.size(), 1u);

    // A full table of newcomers takes the slots of the eight gone longest.
    IfTableSnapshot full;
    for (uint32_t i = 0; i < kIfTableCapacity; ++i) {
        full.buffer.table[full.buffer.dwNumEntries++] = MakeRow({200 + i, u"new", 0, 0, ""});
    }
    history.Record(full, 1000 * (kHistoryInterfaceSlots + 1));
    history.Record(full, 1000 * (kHistoryInterfaceSlots + 2));
    for (uint32_t i = 0; i < kIfTableCapacity; ++i) {
        EXPECT_EQ(history.Span(Key(200 + i, u"new")).samples.size(), 2u) << "row " << i;
        EXPECT_TRUE(history.Span(Key(1 + i, u"if")).samples.empty()) << "interface " << 1 + i;
    }
    EXPECT_EQ(history.Span(Key(newcomer, u"if")).samples.size(), 1u) << "newer than those it made room for";
}

TEST(TrafficHistoryTest, FiguresAreTheNewestTheTimeWeightedAverageAndTheHighestPoint)
{
    TTrafficHistory history;
    EXPECT_FALSE(FiguresOf(history.Span(kEth0), TrafficDirection::Received).hasData);
    history.Record(Table({Eth0(0, 0)}), 0);
    EXPECT_FALSE(FiguresOf(history.Span(kEth0), TrafficDirection::Received).hasData) << "a gap is no point";

    history.Record(Table({Eth0(3000, 100)}), 1000);  // 3000, 100 B/s for 1 s
    history.Record(Table({Eth0(3100, 200)}), 1100);  // 1000, 1000 B/s for 0.1 s
    history.Record(Table({Lo(0, 0)}), 2000);
    history.Record(Table({Eth0(0, 0)}), 3000);     // a gap adds nothing
    history.Record(Table({Eth0(1800, 0)}), 4000);  // 1800, 0 B/s for 1 s

    const TrafficSpan span = history.Span(kEth0);
    const DirectionFigures in = FiguresOf(span, TrafficDirection::Received);
    ASSERT_TRUE(in.hasData);
    EXPECT_DOUBLE_EQ(in.now, 1800);
    EXPECT_DOUBLE_EQ(in.average, (3000 + 100 + 1800) / 2.1);
    EXPECT_DOUBLE_EQ(in.peak, 3000);
    const DirectionFigures out = FiguresOf(span, TrafficDirection::Sent);
    EXPECT_DOUBLE_EQ(out.now, 0);
    EXPECT_DOUBLE_EQ(out.average, 200 / 2.1);
    EXPECT_DOUBLE_EQ(out.peak, 1000);
}

TEST(InterfaceKeyTest, ComparesIndexAndNameOnlyUpToTheNamesEnd)
{
    MIB_IFROW a = MakeRow({3, u"eth0", 1, 2, "one"});
    MIB_IFROW b = MakeRow({3, u"eth0", 9, 9, "two"});
    b.wszName[6] = u'x';  // after the zero: not part of the name
    EXPECT_TRUE(KeyOf(a) == KeyOf(b));
    EXPECT_FALSE(KeyOf(a) == Key(3, u"eth1"));
    EXPECT_FALSE(KeyOf(a) == Key(4, u"eth0"));

    MIB_IFROW full{};
    std::fill(std::begin(full.wszName), std::end(full.wszName), u'n');  // no zero at all
    EXPECT_TRUE(KeyOf(full) == KeyOf(full));
    EXPECT_FALSE(KeyOf(full) == Key(0, std::u16string(kMaxInterfaceNameLen - 1, u'n')));
}

}  // namespace
