// What the Usage window shows of a record: its interfaces, the totals of
// Today, Yesterday, This month and Last month of one interface or of all
// but the loopback, the last 31 days, and the lines it writes them in.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/usage/UsageRecorder.h"
#include "core/usage/UsageText.h"
#include "RecordLook.h"
#include "UsageTestSupport.h"

namespace {

// The type given to the interfaces that are not the loopback; the queries need it to differ from
// `kLoopbackIfType`.
constexpr uint32_t kEthernet = 6;

// Growth, not counter values: SetUp adds each entry to running counters before the read that
// reports it.
struct DayTraffic {
    LocalDate day;
    const char* name;
    uint64_t received;
    uint64_t sent;
};

// The traffic the record is given, each day's read at noon UTC, the clock
// on UTC; today is 2026-12-18. The 19th was read while the clock was a day
// ahead.
const std::vector<DayTraffic> kTraffic = {
    {{2026, 11, 10}, "eth0", 1000000, 10000}, {{2026, 11, 20}, "eth0", 2000000, 20000},
    {{2026, 12, 1}, "eth0", 300, 30},         {{2026, 12, 16}, "eth0", 4000, 400},
    {{2026, 12, 16}, "lo", 99999, 99999},     {{2026, 12, 17}, "eth0", 50, 5},
    {{2026, 12, 17}, "wlan0", 7, 7},          {{2026, 12, 18}, "eth0", 600, 60},
    {{2026, 12, 18}, "wlan0", 1, 2},          {{2026, 12, 18}, "lo", 5, 5},
    {{2026, 12, 19}, "eth0", 8, 8},
};

// SetUp replays the traffic through a real recorder, so the queries run on a record made by reads
// and commits. The recorder stays open during the tests, and its clock is left on 2026-12-18.
class UsageQueryTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The ids stay the same in each table, so an interface is recognised from read to read.
        // Their order differs from the order of the names, which the list of interfaces is checked
        // against.
        const std::map<std::string, uint64_t> ids = {{"lo", 1}, {"eth0", 2}, {"wlan0", 3}};
        // Starts empty; looking up a name adds it with zeros. The counters only grow, so no read
        // looks like a restart.
        std::map<std::string, std::pair<uint64_t, uint64_t>> counters;
        // Captures by reference and so reports the counters as they are when it is called, with
        // all three interfaces in each table.
        auto table = [&](int64_t readMs) {
            std::vector<Row> rows;
            for (const auto& [name, id] : ids)
                rows.push_back({id, name.c_str(), counters[name].first, counters[name].second,
                                name == "lo" ? kLoopbackIfType : kEthernet});
            return Table(readMs, rows);
        };
        recorder_ = std::make_unique<UsageRecorder>(folder_.File("usage.sqlite3"), clock_, "boot");
        recorder_->Load();
        int64_t readMs = 0;
        // All counters are zero here, so all the traffic that follows is credited.
        ASSERT_TRUE(recorder_->Start(table(readMs)));
        for (const DayTraffic& traffic : kTraffic) {
            counters[traffic.name].first += traffic.received;
            counters[traffic.name].second += traffic.sent;
            // Noon is half a day from either midnight, so the date is plain with the clock on UTC.
            clock_.nowMs = DayNumber(traffic.day) * kDayMs + kDayMs / 2;
            // Reads a full commit interval apart are each written at once and dated by their own
            // day. For eth0 on the 16th the counter reaches 3004300 and 4000 are credited.
            recorder_->Credit(table(readMs += kUsageCommitIntervalMs));
            ASSERT_EQ(recorder_->State(), UsageState::Recording) << recorder_->Reason();
        }
        // Back from the 19th to the 18th, which leaves the record with a day later than today.
        clock_.nowMs = DayNumber({2026, 12, 18}) * kDayMs + kDayMs / 2;
    }

    // EXPECT, because GoogleTest's ASSERT macros need a function that returns void. If the query
    // fails, the caller goes on with the summary as it stands.
    UsageSummary SummaryOf(const UsageSelection& selection)
    {
        UsageSummary summary;
        EXPECT_TRUE(recorder_->Summary(selection, &summary)) << recorder_->Reason();
        return summary;
    }

    TempFolder folder_;
    FakeUsageClock clock_;
    std::unique_ptr<UsageRecorder> recorder_;
};

void ExpectTotals(const ByteTotals& totals, uint64_t received, uint64_t sent)
{
    EXPECT_EQ(totals.received, received);
    EXPECT_EQ(totals.sent, sent);
}

TEST_F(UsageQueryTest, ListsTheRecordsInterfacesByNameWithTheLoopbackMarked)
{
    std::vector<UsageInterface> interfaces;
    ASSERT_TRUE(recorder_->Interfaces(&interfaces));
    ASSERT_EQ(interfaces.size(), 3u);
    EXPECT_EQ(interfaces[0].name, "eth0");
    EXPECT_FALSE(interfaces[0].loopback);
    EXPECT_EQ(interfaces[1].name, "lo");
    EXPECT_TRUE(interfaces[1].loopback);
    EXPECT_EQ(interfaces[2].name, "wlan0");
    EXPECT_FALSE(interfaces[2].loopback);
}

// Changes the setting on one open record, so the same days are grouped anew for each case. With
// months from the 15th, this month takes 4000 + 50 + 600 + 8 of eth0 and 7 + 1 of wlan0, 4666 in
// all, the 19th included; the 300 of December 1 fall to last month.
TEST_F(UsageQueryTest, PeriodsFollowTheMonthStartDay)
{
    const struct {
        int monthStartDay;
        UsageSelection selection;
        // Each pair is received, then sent.
        uint64_t today[2], yesterday[2], thisMonth[2], lastMonth[2];
    } cases[] = {
        {1, UsageSelection::AllButLoopback(), {601, 62}, {57, 12}, {4966, 512}, {3000000, 30000}},
        {15, UsageSelection::AllButLoopback(), {601, 62}, {57, 12}, {4666, 482}, {2000300, 20030}},
        {1, UsageSelection::Interface("eth0"), {600, 60}, {50, 5}, {4958, 503}, {3000000, 30000}},
        {1, UsageSelection::Interface("lo"), {5, 5}, {0, 0}, {100004, 100004}, {0, 0}},
        {28, UsageSelection::Interface("wlan0"), {1, 2}, {7, 7}, {8, 9}, {0, 0}},
        {1, UsageSelection::Interface("ppp0"), {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("month from day " + std::to_string(c.monthStartDay) + ", " +
                     (c.selection.allButLoopback ? "all but loopback" : c.selection.name));
        // For day 28 the 18th comes before the month's start, so this month began on November 28.
        // An interface the record does not know gives zeros, not a failure.
        ASSERT_TRUE(recorder_->SetMonthStartDay(c.monthStartDay)) << recorder_->Reason();
        const UsageSummary summary = SummaryOf(c.selection);
        ExpectTotals(summary.today, c.today[0], c.today[1]);
        ExpectTotals(summary.yesterday, c.yesterday[0], c.yesterday[1]);
        ExpectTotals(summary.thisMonth, c.thisMonth[0], c.thisMonth[1]);
        ExpectTotals(summary.lastMonth, c.lastMonth[0], c.lastMonth[1]);
    }
}

// November 18 to 30 makes 13 days and December 1 to 18 another 18, 31 in all. The traffic of
// November 10 falls before them and that of December 19 after.
TEST_F(UsageQueryTest, TheChartHoldsTheLast31DaysTodayLast)
{
    const UsageSummary summary = SummaryOf(UsageSelection::Interface("eth0"));
    ASSERT_EQ(summary.lastDays.size(), 31u);
    EXPECT_EQ(summary.lastDays.front().day, (LocalDate{2026, 11, 18}));
    EXPECT_EQ(summary.lastDays.back().day, (LocalDate{2026, 12, 18}));
    std::map<std::string, uint64_t> received;
    // Days without traffic are in the list too, as the size above shows; they are skipped here to
    // keep the expected map short.
    for (const DayUsage& day : summary.lastDays)
        if (day.bytes.received != 0)
            received[DateText(day.day)] = day.bytes.received;
    const std::map<std::string, uint64_t> expected = {
        {"2026-11-20", 2000000}, {"2026-12-01", 300}, {"2026-12-16", 4000},
        {"2026-12-17", 50},      {"2026-12-18", 600},
    };
    EXPECT_EQ(received, expected);
}

// Queries the file from outside while the recorder has it open, so the view must follow the
// setting kept in the record.
TEST_F(UsageQueryTest, TheMonthlyViewFollowsTheMonthStartDay)
{
    const std::string path = folder_.File("usage.sqlite3");
    const std::string eth0 =
        "SELECT month, received, sent FROM monthly WHERE interface = 'eth0' ORDER BY month";
    EXPECT_EQ(QueryFile(path, eth0), (std::vector<std::vector<std::string>>{{"2026-11", "3000000", "30000"},
                                                                            {"2026-12", "4958", "503"}}));
    // A month is named after the calendar month it begins in: November 10 belongs to 2026-10 and
    // December 1 to 2026-11.
    ASSERT_TRUE(recorder_->SetMonthStartDay(15));
    EXPECT_EQ(QueryFile(path, eth0), (std::vector<std::vector<std::string>>{{"2026-10", "1000000", "10000"},
                                                                            {"2026-11", "2000300", "20030"},
                                                                            {"2026-12", "4658", "473"}}));
}

TEST_F(UsageQueryTest, TheMonthStartDayIsKeptInTheRecordAndOnlyFrom1To28)
{
    // Day 28 exists in each month, February included; 29 and 31 do not.
    for (const int wrong : {0, 29, 31, -1}) {
        EXPECT_FALSE(recorder_->SetMonthStartDay(wrong));
        EXPECT_NE(recorder_->Reason().find("from 1 to 28"), std::string::npos) << recorder_->Reason();
    }
    ASSERT_TRUE(recorder_->SetMonthStartDay(28));
    // Closed first, so the second recorder can know the day only from the file.
    recorder_.reset();
    UsageRecorder again(folder_.File("usage.sqlite3"), clock_, "boot");
    again.Load();
    EXPECT_EQ(again.MonthStartDay(), 28);
}

// Units step by 1000 and larger amounts keep three digits: 999 + 1 makes 1.00 kB. A total past the
// 64-bit range must stay at the largest value, since UINT64_MAX + 5 would wrap round to 4 B.
TEST(UsageTextTest, LinesAreWrittenInTheWindowsForm)
{
    const struct {
        UsagePeriod period;
        ByteTotals totals;
        const char* line;
    } cases[] = {
        {UsagePeriod::Today, {1234567890, 120000000}, "Today: received 1.23 GB, sent 120 MB, total 1.35 GB"},
        {UsagePeriod::Yesterday, {0, 0}, "Yesterday: received 0 B, sent 0 B, total 0 B"},
        {UsagePeriod::ThisMonth, {999, 1}, "This month: received 999 B, sent 1 B, total 1.00 kB"},
        {UsagePeriod::LastMonth,
         {52000000000000, 9876543210},
         "Last month: received 52.0 TB, sent 9.88 GB, total 52.0 TB"},
        {UsagePeriod::Today, {UINT64_MAX, 5}, "Today: received 18.4 EB, sent 5 B, total 18.4 EB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(UsageLine(c.period, c.totals), c.line);
    }
    LocalTime since;
    since.date = {2026, 12, 18};
    since.hour = 10;
    since.minute = 12;
    // Dropped, not rounded up: 10:12:59 is still written 10:12.
    since.second = 59;
    EXPECT_EQ(RecordedSinceLine(since), "Recorded since 2026-12-18 10:12");
}

}  // namespace
