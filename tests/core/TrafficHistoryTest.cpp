/*
 * Feeds scripted counter reads into TTrafficHistory and checks the points, labels and figures that
 * come out. Reader turns each scripted Read into a CounterTable and passes it to Record; Span then
 * gives one interface's points, and FiguresOf sums them up for one direction. The parameterized
 * cases cover how two reads become a rate or a gap, and the single tests cover interruptions,
 * capacity, ageing and the figures. Time comes only from the reads themselves, so no test waits,
 * but the order in which reads are recorded matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/history/TrafficHistory.h"

namespace {

// One interface as a read reports it, with running totals in bytes rather than rates. The counters
// are 64 bits wide, so totals beyond 2^32 can be written as they are.
struct Row {
    uint64_t id;
    std::string name;
    uint64_t in;
    uint64_t out;
    std::string description;
};

// One read: its time and rows, or a failed read.
struct Read {
    int64_t timeMs;
    std::vector<Row> rows;
    // The default 0 is a successful read, so ordinary cases can leave it out.
    uint32_t status = 0;
};

// The 1 must be 64 bits wide: shifting a 32-bit integer by 32 is undefined.
constexpr uint64_t k4GiB = 1ull << 32;

Read Failed(int64_t timeMs)
{
    // The row carries large counters although the read failed. If it were recorded by mistake,
    // eth0 would show a huge rate and the case would fail.
    return {timeMs, {{1, "eth0", 99999999, 99999999, ""}}, 31};
}

// Tables are large: one is filled for each read in turn.
class Reader {
public:
    Reader() : table_(std::make_unique<CounterTable>()) {}

    // Fills the one shared table again and returns a reference to it, so the contents last only
    // until the next call.
    const CounterTable& Table(const Read& read)
    {
        // Without this, rows of the previous read would stay in the table and interfaces that had
        // gone would seem present.
        table_->Clear();
        table_->status = read.status;
        table_->readMs = read.timeMs;
        for (const Row& row : read.rows) {
            // Add returns null when there is no space left, and such rows are dropped here. The
            // test with 300 interfaces relies on this.
            if (CounterRow* listed = table_->Add()) {
                listed->id = row.id;
                listed->index = static_cast<uint32_t>(row.id);
                SetCounterText(listed->name, row.name);
                SetCounterText(listed->description, row.description);
                listed->inOctets = row.in;
                listed->outOctets = row.out;
            }
        }
        return *table_;
    }
    bool Record(TTrafficHistory& history, const Read& read) { return history.Record(Table(read)); }

private:
    std::unique_ptr<CounterTable> table_;
};

Row Eth0(uint64_t in, uint64_t out)
{
    return {1, "eth0", in, out, ""};
}

Row Lo(uint64_t in, uint64_t out)
{
    return {2, "lo", in, out, ""};
}

// A rate pair, or nullopt for a gap.
struct Expected {
    int64_t timeMs;
    // The received rate comes first, then the sent one, both in bytes per second.
    std::optional<std::pair<double, double>> rates;
};
const std::nullopt_t kGap = std::nullopt;

struct HistoryCase {
    const char* name;
    std::vector<Read> reads;
    std::vector<Expected> eth0;  // the points eth0 shows afterwards
    // Read from the span after the last read. Only the case that ends with eth0 missing sets it to
    // false.
    bool present = true;         // eth0 in the last read
};

// GoogleTest finds this function by its name and argument type and uses it to show a parameter, so
// a failure names the case instead of dumping its bytes.
void PrintTo(const HistoryCase& c, std::ostream* os)
{
    *os << c.name;
}

void ExpectSamples(const TrafficSpan& span, const std::vector<Expected>& expected)
{
    // Stops here when the sizes differ, because the loop indexes both lists. An assertion leaves
    // only this function; the calling test carries on.
    ASSERT_EQ(span.samples.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("point " + std::to_string(i));
        const TrafficSample& sample = span.samples[i];
        EXPECT_EQ(sample.timeMs, expected[i].timeMs);
        // Asserted before the rates are compared, as a gap has no rates that mean anything.
        ASSERT_EQ(sample.IsGap(), !expected[i].rates.has_value());
        if (expected[i].rates) {
            EXPECT_DOUBLE_EQ(sample.inBytesPerSec, expected[i].rates->first);
            EXPECT_DOUBLE_EQ(sample.outBytesPerSec, expected[i].rates->second);
        }
    }
}

// Each case is a name, the reads in order and the points eth0 must show. A rate is the counter
// difference over the time since the last recorded read: 11160000000 bytes in 9 s give 1240000000
// B/s. If either counter falls, the point is a gap for both directions, as when received drops
// from 6000000 to 1200 while sent still grows. In the folding case the reads at 1005, 1010 and
// 1895 add no point; the one at 1900 covers 900 bytes in 0.9 s, again 1000 B/s.
const std::vector<HistoryCase>& HistoryCases()
{
    // clang-format off
    static const std::vector<HistoryCase> cases = {
        {"an interface's first point is a gap",
         {{5000, {Eth0(70000, 900)}}},
         {{5000, kGap}}},
        {"a second read a second later gives the difference per second",
         {{0, {Eth0(1000, 500)}}, {1000, {Eth0(3000, 800)}}},
         {{0, kGap}, {1000, {{2000, 300}}}}},
        {"counters past 2^32 give the whole difference: nothing wraps",
         {{0, {Eth0(4294967290u, 4294967295u)}}, {1000, {Eth0(4294967290ull + 11, 4294967295ull + 3)}}},
         {{0, kGap}, {1000, {{11, 3}}}}},
        {"more than 4 GiB between two reads is counted whole",
         {{0, {Eth0(1000, 0)}}, {9000, {Eth0(1000 + 11160000000ull, 2 * k4GiB + 7)}}},
         {{0, kGap}, {9000, {{11160000000.0 / 9, (2.0 * k4GiB + 7) / 9}}}}},
        {"a counter that starts again from 0 is a gap, never a wrap",
         {{0, {Eth0(0, 0)}}, {1000, {Eth0(5000000, 5000000)}}, {2000, {Eth0(0, 0)}},
          {3000, {Eth0(1000000, 1000)}}},
         {{0, kGap}, {1000, {{5000000, 5000000}}}, {2000, kGap}, {3000, {{1000000, 1000}}}}},
        {"a counter that starts again at a small number is a gap",
         {{0, {Eth0(5000000, 5000000)}}, {1000, {Eth0(6000000, 6000000)}}, {2000, {Eth0(1200, 6000100)}},
          {3000, {Eth0(2200, 6000200)}}},
         {{0, kGap}, {1000, {{1000000, 1000000}}}, {2000, kGap}, {3000, {{1000, 100}}}}},
        {"an interface moved down by a new one ahead keeps its own counters",
         {{0, {Eth0(1000, 1000)}}, {1000, {Lo(900000000, 900000000), Eth0(1500, 1100)}}},
         {{0, kGap}, {1000, {{500, 100}}}}},
        {"an interface missing from a read comes back after a gap, never a spike",
         {{0, {Eth0(1000, 1000)}}, {1000, {Eth0(2000, 1500)}}, {2000, {Lo(0, 0)}},
          {3000, {Eth0(2010, 1510)}}, {4000, {Eth0(2110, 1560)}}},
         {{0, kGap}, {1000, {{1000, 500}}}, {3000, kGap}, {4000, {{100, 50}}}}},
        {"while missing it keeps its points and has no now",
         {{0, {Eth0(0, 0)}}, {1000, {Eth0(1000, 0)}}, {2000, {Lo(0, 0)}}},
         {{0, kGap}, {1000, {{1000, 0}}}}, false},
        {"a name made again under a new index carries on its line after a gap",
         {{0, {Eth0(0, 0)}}, {1000, {Eth0(5000, 5000)}}, {2000, {{9, "eth0", 700000, 700000, ""}}},
          {3000, {{9, "eth0", 701000, 700500, ""}}}},
         {{0, kGap}, {1000, {{5000, 5000}}}, {2000, kGap}, {3000, {{1000, 500}}}}},
        {"a failed read is not recorded: the next rate spans both intervals",
         {{0, {Eth0(0, 0)}}, Failed(1000), {2000, {Eth0(4000, 1000)}}},
         {{0, kGap}, {2000, {{2000, 500}}}}},
        {"reads 5 ms apart fold into the next point: no spike",
         {{0, {Eth0(0, 0)}}, {1000, {Eth0(1000, 0)}}, {1005, {Eth0(1005, 0)}}, {1010, {Eth0(1010, 0)}},
          {1895, {Eth0(1895, 0)}}, {1900, {Eth0(1900, 0)}}, {2900, {Eth0(2900, 0)}}},
         {{0, kGap}, {1000, {{1000, 0}}}, {1900, {{1000, 0}}}, {2900, {{1000, 0}}}}},
        {"a read timed before the last one is folded too",
         {{0, {Eth0(0, 0)}}, {1000, {Eth0(1000, 0)}}, {500, {Eth0(999999, 0)}}, {2000, {Eth0(3000, 0)}}},
         {{0, kGap}, {1000, {{1000, 0}}}, {2000, {{2000, 0}}}}},
        {"a second row of the same name in one read is left out",
         {{0, {Eth0(1000, 0), {5, "eth0", 777777, 0, ""}}}, {1000, {Eth0(2000, 0), {5, "eth0", 5, 0, ""}}}},
         {{0, kGap}, {1000, {{1000, 0}}}}},
    };
    // clang-format on
    return cases;
}

class HistoryRateTest : public testing::TestWithParam<HistoryCase> {};

TEST_P(HistoryRateTest, ShowsTrueRatesOfEachInterface)
{
    TTrafficHistory history;
    Reader reader;
    // The result of Record is ignored, because some cases contain reads that are meant to be
    // refused or folded.
    for (const Read& read : GetParam().reads)
        reader.Record(history, read);
    const TrafficSpan span = history.Span("eth0");
    ExpectSamples(span, GetParam().eth0);
    EXPECT_EQ(span.present, GetParam().present);
}

INSTANTIATE_TEST_SUITE_P(Cases, HistoryRateTest, testing::ValuesIn(HistoryCases()));

TEST(TrafficHistoryTest, RefusedAndFoldedReadsSayIt)
{
    TTrafficHistory history;
    Reader reader;
    EXPECT_FALSE(reader.Record(history, Failed(0)));
    EXPECT_TRUE(reader.Record(history, {1000, {Eth0(0, 0)}}));
    // Earlier than the last recorded read at 1000, so it adds no point. The next one comes 899 ms
    // after it and is still too soon; 900 ms is enough.
    EXPECT_FALSE(reader.Record(history, {999, {Eth0(0, 0)}}));
    EXPECT_FALSE(reader.Record(history, {1899, {Eth0(0, 0)}}));
    // A read with no rows is still a successful read and is recorded.
    EXPECT_TRUE(reader.Record(history, {1900, {}}));
}

// Reads missed while nothing watched: the next read is taken however soon,
// and a line does not bridge the time it was not read.
TEST(TrafficHistoryTest, AnInterruptionStartsEveryLineAgain)
{
    TTrafficHistory history;
    Reader reader;
    reader.Record(history, {0, {Eth0(0, 0)}});
    reader.Record(history, {1000, {Eth0(1000, 0)}});
    // Without this call the read at 1100 would be folded, being only 100 ms after the last. If it
    // gave a rate instead, 89000 bytes in 0.1 s would show as a spike of 890000 B/s. Its counters
    // still serve as the start for the next rate: 1000 bytes by 2100.
    history.Interrupt();
    EXPECT_TRUE(reader.Record(history, {1100, {Eth0(90000, 0)}}));
    reader.Record(history, {2100, {Eth0(91000, 0)}});
    ExpectSamples(history.Span("eth0"), {{0, kGap}, {1000, {{1000, 0}}}, {1100, kGap}, {2100, {{1000, 0}}}});
}

TEST(TrafficHistoryTest, ListsEveryInterfaceOfTheLastRecordedReadInItsOrder)
{
    for (const size_t count : {size_t{9}, size_t{256}, size_t{300}}) {
        SCOPED_TRACE(std::to_string(count) + " interfaces");
        TTrafficHistory history;
        Reader reader;
        Read read{0, {}};
        // Ids start at 1, so veth0 has index 1. The descriptions cover three kinds of label: a
        // real text, one equal to the name, and an empty one.
        for (size_t i = 0; i < count; ++i)
            read.rows.push_back({i + 1, "veth" + std::to_string(i), i, i,
                                 i == 0   ? "Wired"
                                 : i == 1 ? "veth1"
                                          : ""});
        EXPECT_TRUE(reader.Record(history, read));
        EXPECT_EQ(reader.Table(read).Overflowed(), count > kCounterTableCapacity);

        const std::vector<HistoryInterface> interfaces = history.Interfaces();
        // When the table overflows, the interfaces that fitted are listed and the rest are left
        // out. The assertion also protects the indexing below.
        ASSERT_EQ(interfaces.size(), std::min<size_t>(count, kCounterTableCapacity));
        EXPECT_EQ(interfaces.front().name, "veth0");
        EXPECT_EQ(interfaces.front().label, "veth0 (Wired)");
        EXPECT_EQ(interfaces.front().index, 1u);
        EXPECT_EQ(interfaces[1].label, "veth1") << "a description that only repeats the name is left out";
        EXPECT_EQ(interfaces.back().name, "veth" + std::to_string(interfaces.size() - 1));
        EXPECT_EQ(interfaces.back().label, interfaces.back().name);

        // Every one of them has its own line.
        for (Row& row : read.rows)
            row.in += 1000;
        // One second later with 1000 more bytes on each row, so each listed interface must show
        // 1000 B/s. A line mixed up with another would give a different difference.
        read.timeMs = 1000;
        reader.Record(history, read);
        for (const HistoryInterface& interface : interfaces)
            ASSERT_DOUBLE_EQ(history.Span(interface.name).samples.back().inBytesPerSec, 1000)
                << interface.name;
    }
}

TEST(TrafficHistoryTest, KeepsOnlyTheLastFiveMinutes)
{
    TTrafficHistory history;
    Reader reader;
    // The counter equals the time in milliseconds, which makes the rate 1000 B/s throughout.
    for (int64_t t = 0; t <= 400000; t += 1000)
        reader.Record(history, {t, {Eth0(static_cast<uint64_t>(t), 0)}});
    const TrafficSpan span = history.Span("eth0");
    EXPECT_EQ(span.nowMs, 400000);
    // Both ends count: one point a second from 100000 to 400000 is 301 points. The oldest still
    // has its rate, worked out when it was recorded, and does not turn into a gap when its
    // predecessor ages out.
    ASSERT_EQ(span.samples.size(), 301u);
    EXPECT_EQ(span.samples.front().timeMs, 100000);
    EXPECT_DOUBLE_EQ(span.samples.front().inBytesPerSec, 1000);
}

TEST(TrafficHistoryTest, PointsAtTheClosestSpacingAllFitTheSpan)
{
    TTrafficHistory history;
    Reader reader;
    // Twice the span, so old points must make way for new ones. At 900 ms apart a span holds about
    // 333 points, and storage too small for them would lose the oldest and fail the check on the
    // front.
    const int64_t last = 2 * kTrafficSpanMs;
    for (int64_t t = 0; t <= last; t += kMinPointSpacingMs)
        reader.Record(history, {t, {Eth0(static_cast<uint64_t>(t), 0)}});
    const TrafficSpan span = history.Span("eth0");
    ASSERT_FALSE(span.samples.empty());
    EXPECT_LE(span.samples.front().timeMs, last - kTrafficSpanMs + kMinPointSpacingMs);
    // The loop stops at the last multiple of the spacing: 600000 % 900 is 600, so the newest point
    // is at 599400.
    EXPECT_EQ(span.samples.back().timeMs, last - last % kMinPointSpacingMs);
}

TEST(TrafficHistoryTest, ForgetsAnInterfaceNotReadForFiveMinutes)
{
    TTrafficHistory history;
    Reader reader;
    reader.Record(history, {0, {Eth0(0, 0), Lo(0, 0)}});
    reader.Record(history, {1000, {Eth0(1000, 0), Lo(0, 0)}});
    reader.Record(history, {1000 + kTrafficSpanMs, {Lo(0, 0)}});
    // The point that remains is the one at 1000; the gap at 0 has left the span.
    EXPECT_EQ(history.Span("eth0").samples.size(), 1u) << "read exactly five minutes ago: still kept";
    EXPECT_FALSE(history.Span("eth0").present);

    reader.Record(history, {2000 + kTrafficSpanMs, {Lo(0, 0)}});
    EXPECT_TRUE(history.Span("eth0").samples.empty());
    EXPECT_EQ(history.LabelOf("eth0"), "");

    reader.Record(history, {3000 + kTrafficSpanMs, {Eth0(5000, 0), Lo(0, 0)}});
    // eth0 starts afresh here: its counter is not compared with the 1000 from before it was
    // forgotten, so the first point is a gap.
    ExpectSamples(history.Span("eth0"), {{3000 + kTrafficSpanMs, kGap}});
}

TEST(TrafficHistoryTest, ANewInterfaceTakesTheSlotOfTheOneGoneLongestWhenAllAreTaken)
{
    TTrafficHistory history;
    Reader reader;
    // Interface i is read alone at i seconds, so interface 0 has been gone longest.
    const auto only = [](size_t i, size_t second) {
        // One second between reads keeps each of them far enough apart to be recorded. The whole
        // run must also stay within five minutes, or early points would age out and the size
        // checks below would fail.
        return Read{static_cast<int64_t>(1000 * second), {{i, "if" + std::to_string(i), 0, 0, ""}}};
    };
    for (size_t i = 0; i < kHistoryInterfaceSlots; ++i)
        reader.Record(history, only(i, i));
    reader.Record(history, only(1000, kHistoryInterfaceSlots));

    EXPECT_EQ(history.LabelOf("if0"), "");
    // Only the interface gone longest may lose its slot; the others keep their single point.
    for (size_t i = 1; i < kHistoryInterfaceSlots; ++i)
        ASSERT_EQ(history.Span("if" + std::to_string(i)).samples.size(), 1u) << "interface " << i;
    EXPECT_EQ(history.Span("if1000").samples.size(), 1u);
}

TEST(TrafficHistoryTest, FiguresAreTheNewestTheTimeWeightedAverageAndTheHighestPoint)
{
    TTrafficHistory history;
    Reader reader;
    // Asking for a name that was never read gives an empty span, not an error.
    EXPECT_FALSE(FiguresOf(history.Span("eth0"), TrafficDirection::Received).hasData);
    reader.Record(history, {0, {Eth0(0, 0)}});
    EXPECT_FALSE(FiguresOf(history.Span("eth0"), TrafficDirection::Received).hasData) << "a gap is no point";

    reader.Record(history, {1000, {Eth0(3000, 100)}});   // 3000, 100 B/s for 1 s
    reader.Record(history, {2000, {Eth0(4000, 1100)}});  // 1000, 1000 B/s for 1 s
    reader.Record(history, {3000, {Lo(0, 0)}});
    reader.Record(history, {4000, {Eth0(0, 0)}});     // a gap adds nothing
    reader.Record(history, {6000, {Eth0(3600, 0)}});  // 1800, 0 B/s for 2 s

    TrafficSpan span = history.Span("eth0");
    const DirectionFigures in = FiguresOf(span, TrafficDirection::Received);
    ASSERT_TRUE(in.hasData);
    EXPECT_FALSE(in.gone);
    EXPECT_DOUBLE_EQ(in.now, 1800);
    // Each rate is weighted by its seconds: 3000 x 1 + 1000 x 1 + 1800 x 2 is 7600 bytes over 4 s,
    // or 1900 B/s. The plain mean of the three rates would be about 1933. The gap adds neither
    // bytes nor time.
    EXPECT_DOUBLE_EQ(in.average, (3000 + 1000 + 3600) / 4.0);
    EXPECT_DOUBLE_EQ(in.peak, 3000);
    const DirectionFigures out = FiguresOf(span, TrafficDirection::Sent);
    EXPECT_DOUBLE_EQ(out.now, 0);
    EXPECT_DOUBLE_EQ(out.average, 1100 / 4.0);
    EXPECT_DOUBLE_EQ(out.peak, 1000);

    reader.Record(history, {7000, {Lo(0, 0)}});
    span = history.Span("eth0");
    // Once eth0 is missing from the last read it is marked as gone, but its average still comes
    // from the points it keeps.
    EXPECT_TRUE(FiguresOf(span, TrafficDirection::Received).gone);
    EXPECT_DOUBLE_EQ(FiguresOf(span, TrafficDirection::Received).average, in.average);
}

}  // namespace
