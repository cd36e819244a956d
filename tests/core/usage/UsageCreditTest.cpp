// Counting every byte once: scripted counter reads of one or two programs
// recording into one record, across restarts of the program, reboots,
// restarted counters, renamed interfaces and a clock that is set or moved
// between time zones. Each case ends with the `daily` view a user would
// query.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/usage/UsageRecorder.h"
#include "RecordLook.h"
#include "UsageTestSupport.h"

namespace {

// A step runs in the first boot unless it names the second. The identity goes into the recorder's
// constructor, so it matters to Start and Open steps alone; reads belong to whatever boot their
// program was opened in.
constexpr const char* kBootA = "11111111-aaaa";
constexpr const char* kBootB = "22222222-bbbb";

// One thing that happens: a program (0 or 1) turns recording on, starts
// (and loads the record), reads the counters, commits or exits; or the
// clock is set.
struct Step {
    // Start builds a recorder and turns recording on, with the step's rows as the point to count
    // from. Open builds one too but only loads, and requires that the record is found already
    // recording.
    enum Kind { Start, Open, Read, Commit, Exit, SetClock } kind = Read;
    // An index into the fixture's two slots. SetClock leaves it at 0 and touches no program, as
    // both share one clock.
    int program = 0;
    // Steady time of the read, apart from `wallMs`. It may go down across a reboot: a read at 500
    // in the second boot follows one at 2000 in the first.
    int64_t readMs = 0;
    std::vector<Row> rows;
    std::string boot = kBootA;
    int64_t wallMs = 0;
    int64_t offsetSeconds = 0;
    uint32_t status = 0;  // of a Read: the system's error code
};

// The counters given here are not credited: from 1000 at the start to 1500 at the next read makes
// 500. The braces fill Step in the order its fields are declared, so reordering those fields means
// changing these helpers too.
Step StartAt(int program, int64_t readMs, std::vector<Row> rows, std::string boot = kBootA)
{
    return {Step::Start, program, readMs, std::move(rows), std::move(boot)};
}
// It carries no rows, so the next read is measured against what the record kept. With 1200
// recorded at exit and 5000 read after reopening, 3800 are added, which with the 200 from before
// the exit gives the 4000 expected.
Step OpenIn(int program, std::string boot = kBootA)
{
    return {Step::Open, program, 0, {}, std::move(boot)};
}
Step ReadAt(int program, int64_t readMs, std::vector<Row> rows)
{
    return {Step::Read, program, readMs, std::move(rows)};
}
// A read that failed with the system's error 5; its rows hold whatever the
// buffer held.
Step FailedReadAt(int program, int64_t readMs, std::vector<Row> rows)
{
    // The cases put misleading rows here: counting 999999 would add far too much, and taking 0 for
    // a restart would make nothing visible go wrong unless the next read were counted from zero.
    Step step = ReadAt(program, readMs, std::move(rows));
    step.status = 5;
    return step;
}
// Lets a case choose which of two programs writes first, without waiting for the interval at which
// reads commit by themselves.
Step CommitBy(int program)
{
    return {Step::Commit, program, 0, {}};
}
// Destroying the recorder writes what it had credited but not yet committed.
Step ExitOf(int program)
{
    return {Step::Exit, program, 0, {}};
}
// The wall clock at `wallMs`, `offsetHours` east of UTC.
Step ClockAt(int64_t wallMs, int64_t offsetHours = 0)
{
    Step step;
    step.kind = Step::SetClock;
    step.wallMs = wallMs;
    step.offsetSeconds = offsetHours * 3600;
    return step;
}

struct CreditCase {
    const char* name;
    std::vector<Step> steps;
    // Compared whole and in order. An interface that did not grow has no row: where eth0 stays at
    // 1000 and wlan0 appears, wlan0 alone is listed.
    std::vector<DailyRow> daily;
};

// GoogleTest prints a parameter through this operator, so a failure shows the case's name instead
// of the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const CreditCase& c)
{
    return out << c.name;
}

const int64_t kDay17At23 = kDecember18At10 - 11 * 3600000LL;  // 2026-12-17 23:00 UTC
// An hour before midnight UTC: two hours east it is 01:00 on the 19th, five hours west it is 18:00
// on the 18th.
const int64_t kDay18At23 = kDecember18At10 + 13 * 3600000LL;
const int64_t kDay19At10 = kDecember18At10 + kDayMs;

// The expected sums are left unreduced where they have several parts, one for each stretch of
// counting. In the restart case 1000 to 3000 gives 2000, the drop to 200 counts 200 from zero, and
// 700 adds 500.
std::vector<CreditCase> CreditCases()
{
    // Where two programs run at once, one commits its read of 600 before the other commits its
    // older read of 500. The older read must not pass for a restarted counter, or 500 would be
    // counted again; the total stays 650 - 100 = 550.
    return {
        {"GrowthSinceTheStartIsCreditedNothingBefore",
         {StartAt(0, 1000, {{2, "eth0", 1000, 500}}), ReadAt(0, 12000, {{2, "eth0", 1500, 800}}), ExitOf(0)},
         {{"eth0", "2026-12-18", 500, 300}}},
        {"ACounterThatGoesDownRestartedAndCountsFromZero",
         {StartAt(0, 1000, {{2, "eth0", 1000, 500}}), ReadAt(0, 2000, {{2, "eth0", 3000, 600}}),
          ReadAt(0, 3000, {{2, "eth0", 200, 100}}), ReadAt(0, 4000, {{2, "eth0", 700, 300}}), ExitOf(0)},
         {{"eth0", "2026-12-18", 2000 + 200 + 500, 100 + 100 + 200}}},
        {"OneDirectionRestartedAloneCountsFromZeroAlone",
         {StartAt(0, 1000, {{2, "eth0", 1000, 500}}), ReadAt(0, 2000, {{2, "eth0", 1200, 40}}), ExitOf(0)},
         {{"eth0", "2026-12-18", 200, 40}}},
        {"AnInterfaceNewInThisBootIsCreditedItsWholeCounters",
         {StartAt(0, 1000, {{2, "eth0", 1000, 500}}),
          ReadAt(0, 2000, {{2, "eth0", 1000, 500}, {7, "wlan0", 50, 40}}),
          ReadAt(0, 3000, {{2, "eth0", 1000, 500}, {7, "wlan0", 80, 60}}), ExitOf(0)},
         {{"wlan0", "2026-12-18", 80, 60}}},
        {"AnInterfaceWithZeroCountersAtTheStartCountsFromZero",
         {StartAt(0, 1000, {{2, "eth0", 0, 0}}), ReadAt(0, 2000, {{2, "eth0", 10, 20}}), ExitOf(0)},
         {{"eth0", "2026-12-18", 10, 20}}},
        {"ANewBootCreditsEveryInterfaceItsWholeCounters",
         {StartAt(0, 1000, {{2, "eth0", 1000, 500}}), ReadAt(0, 2000, {{2, "eth0", 2000, 600}}), ExitOf(0),
          OpenIn(0, kBootB), ReadAt(0, 500, {{3, "eth0", 300, 30}}), ExitOf(0)},
         {{"eth0", "2026-12-18", 1000 + 300, 100 + 30}}},
        // The counters of the new boot already past those the last boot
        // ended with: only the boot's identity tells.
        {"ANewBootCountsFromZeroEvenWhenItsCountersAreHigher",
         {StartAt(0, 1000, {{2, "eth0", 1000, 500}}), ReadAt(0, 2000, {{2, "eth0", 2000, 600}}), ExitOf(0),
          OpenIn(0, kBootB), ReadAt(0, 900000, {{2, "eth0", 50000, 9000}}), ExitOf(0)},
         {{"eth0", "2026-12-18", 1000 + 50000, 100 + 9000}}},
        {"TrafficWhileTheProgramWasClosedIsCountedAtItsNextStart",
         {StartAt(0, 1000, {{2, "eth0", 1000, 500}}), ReadAt(0, 2000, {{2, "eth0", 1200, 600}}), ExitOf(0),
          OpenIn(0), ReadAt(0, 60000, {{2, "eth0", 5000, 900}}), ExitOf(0)},
         {{"eth0", "2026-12-18", 4000, 400}}},
        {"AnInterfaceRenamedWithinTheBootGoesOnUnderItsNewName",
         {StartAt(0, 1000, {{2, "eth0", 1000, 100}}), ReadAt(0, 2000, {{2, "eth0", 1200, 120}}),
          ReadAt(0, 3000, {{2, "lan0", 1500, 150}}), ExitOf(0)},
         {{"eth0", "2026-12-18", 200, 20}, {"lan0", "2026-12-18", 300, 30}}},
        {"AFailedReadIsLeftOut",
         {StartAt(0, 1000, {{2, "eth0", 1000, 100}}), FailedReadAt(0, 1500, {{2, "eth0", 999999, 99999}}),
          ReadAt(0, 2000, {{2, "eth0", 1200, 120}}), FailedReadAt(0, 2500, {{2, "eth0", 0, 0}}), ExitOf(0)},
         {{"eth0", "2026-12-18", 200, 20}}},
        // Both read the same counters; each commits when its turn comes,
        // sometimes reads older than what the other has credited.
        {"TwoProgramsAtOnceCountEachByteOnce",
         {StartAt(0, 0, {{2, "eth0", 100, 100}}), OpenIn(1), ReadAt(1, 1000, {{2, "eth0", 150, 120}}),
          ReadAt(0, 2000, {{2, "eth0", 300, 130}}), ReadAt(1, 3000, {{2, "eth0", 320, 140}}), CommitBy(0),
          CommitBy(1), ReadAt(0, 4000, {{2, "eth0", 500, 150}}), ReadAt(1, 5000, {{2, "eth0", 600, 170}}),
          CommitBy(1), CommitBy(0), ReadAt(0, 6000, {{2, "eth0", 650, 175}}), ExitOf(1), ExitOf(0)},
         {{"eth0", "2026-12-18", 550, 75}}},
        {"TwoProgramsAtOnceCountAnInterfaceNewInTheBootOnce",
         {StartAt(0, 0, {{2, "eth0", 100, 100}}), OpenIn(1), ReadAt(0, 1000, {{2, "eth0", 100, 100}}),
          ReadAt(1, 1500, {{2, "eth0", 100, 100}}),
          ReadAt(0, 2000, {{2, "eth0", 100, 100}, {9, "tun0", 40, 4}}),
          ReadAt(1, 2500, {{2, "eth0", 100, 100}, {9, "tun0", 60, 6}}), CommitBy(1), CommitBy(0),
          ReadAt(0, 3000, {{2, "eth0", 100, 100}, {9, "tun0", 90, 9}}), ExitOf(0), ExitOf(1)},
         {{"tun0", "2026-12-18", 90, 9}}},
        // A restart loses what the counter carried after the last credited
        // read: here the other program's read at 1500 that it had not
        // committed when the first credited the restart. The rest is
        // counted once.
        {"TwoProgramsAtOnceSeeingOneRestartCountItOnce",
         {StartAt(0, 0, {{2, "eth0", 1000, 100}}), OpenIn(1), ReadAt(1, 500, {{2, "eth0", 1100, 110}}),
          ReadAt(0, 1000, {{2, "eth0", 1200, 120}}), ReadAt(1, 1500, {{2, "eth0", 1300, 130}}),
          ReadAt(0, 2000, {{2, "eth0", 50, 5}}), ReadAt(1, 2500, {{2, "eth0", 80, 8}}), CommitBy(0),
          CommitBy(1), ExitOf(0), ExitOf(1)},
         {{"eth0", "2026-12-18", 200 + 80, 20 + 8}}},
        {"TrafficIsDatedByTheLocalDateOfTheReadThatCountedIt",
         {ClockAt(kDay17At23), StartAt(0, 0, {{2, "eth0", 0, 0}}), ReadAt(0, 1000, {{2, "eth0", 100, 10}}),
          ClockAt(kDay17At23 + 3600000), ReadAt(0, 2000, {{2, "eth0", 300, 30}}), ExitOf(0)},
         {{"eth0", "2026-12-17", 100, 10}, {"eth0", "2026-12-18", 200, 20}}},
        {"TheClockSetBackDatesLaterReadsEarlierAndLosesNothing",
         {StartAt(0, 0, {{2, "eth0", 0, 0}}), ReadAt(0, 1000, {{2, "eth0", 100, 10}}), ClockAt(kDay17At23),
          ReadAt(0, 2000, {{2, "eth0", 300, 30}}), ClockAt(kDecember18At10),
          ReadAt(0, 3000, {{2, "eth0", 600, 60}}), ExitOf(0)},
         {{"eth0", "2026-12-17", 200, 20}, {"eth0", "2026-12-18", 400, 40}}},
        {"TheClockSetForwardDatesLaterReadsLaterAndCountsNothingTwice",
         {StartAt(0, 0, {{2, "eth0", 0, 0}}), ReadAt(0, 1000, {{2, "eth0", 100, 10}}), ClockAt(kDay19At10),
          ReadAt(0, 2000, {{2, "eth0", 300, 30}}), ExitOf(0), OpenIn(0),
          ReadAt(0, 30000, {{2, "eth0", 300, 30}}), ExitOf(0)},
         {{"eth0", "2026-12-18", 100, 10}, {"eth0", "2026-12-19", 200, 20}}},
        // 23:00 UTC on the 18th is the 19th two hours east.
        {"AChangeOfTimeZoneDatesLaterReadsInTheNewZone",
         {ClockAt(kDay18At23), StartAt(0, 0, {{2, "eth0", 0, 0}}), ReadAt(0, 1000, {{2, "eth0", 100, 10}}),
          ClockAt(kDay18At23, 2), ReadAt(0, 2000, {{2, "eth0", 300, 30}}), ClockAt(kDay18At23, -5),
          ReadAt(0, 3000, {{2, "eth0", 600, 60}}), ExitOf(0)},
         {{"eth0", "2026-12-18", 100 + 300, 10 + 30}, {"eth0", "2026-12-19", 200, 20}}},
    };
}

class CreditTest : public testing::TestWithParam<CreditCase> {
protected:
    // Members are destroyed in reverse order, so the recorders go before the clock they read and
    // the folder that holds their record. Keep `programs_` last.
    TempFolder folder_;
    FakeUsageClock clock_;
    // An empty slot is a program that is not running.
    std::unique_ptr<UsageRecorder> programs_[2];
};

// Plays the steps in order, closes both programs and then reads the view from the file. A failed
// ASSERT leaves the test at that step, so the first step to go wrong is the one reported.
TEST_P(CreditTest, TheDailyViewHoldsTheCountersGrowth)
{
    const std::string path = folder_.File("usage.sqlite3");
    for (const Step& step : GetParam().steps) {
        // A reference to the slot, so that Start and Open can put a new recorder in it.
        std::unique_ptr<UsageRecorder>& program = programs_[step.program];
        switch (step.kind) {
        case Step::Start:
            program = std::make_unique<UsageRecorder>(path, clock_, step.boot);
            program->Load();
            ASSERT_TRUE(program->Start(Table(step.readMs, step.rows))) << program->Reason();
            break;
        case Step::Open:
            program = std::make_unique<UsageRecorder>(path, clock_, step.boot);
            program->Load();
            // Recording outlasts the program: a reopened one must go on without being turned on
            // again.
            ASSERT_EQ(program->State(), UsageState::Recording) << program->Reason();
            break;
        case Step::Read: {
            CounterTable table = Table(step.readMs, step.rows);
            // Set after the rows are filled in, so a failed read still carries counters that the
            // recorder has to ignore.
            table.status = step.status;
            program->Credit(table);
            // Checked after failed reads as well: they must not end the recording.
            ASSERT_EQ(program->State(), UsageState::Recording) << program->Reason();
            break;
        }
        case Step::Commit:
            ASSERT_TRUE(program->Commit()) << program->Reason();
            break;
        case Step::Exit:
            program.reset();
            break;
        case Step::SetClock:
            // The programs are not told. They meet the new time at their next read, while the
            // steps' `readMs` run on unaffected.
            clock_.nowMs = step.wallMs;
            clock_.offsetSeconds = step.offsetSeconds;
            break;
        }
    }
    // Uncommitted growth has to reach the file before the view is read. After the Exit steps that
    // end the cases the slots are already empty, and resetting them does nothing.
    programs_[0].reset();
    programs_[1].reset();
    EXPECT_EQ(DailyOf(path), GetParam().daily);
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CreditTest, testing::ValuesIn(CreditCases()),
                         [](const testing::TestParamInfo<CreditCase>& info) { return info.param.name; });

}  // namespace
