// The record's life as the Usage window drives it: nothing on disk until the
// user turns recording on; a whole record from the first; commits no more
// often than every ten seconds and none while nothing moved; stopped,
// started again, deleted, here or by another program.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/usage/UsageRecorder.h"
#include "RecordLook.h"
#include "UsageTestSupport.h"

namespace {

class UsageRecorderTest : public testing::Test {
protected:
    // Each call stands for another program on the same file and, by default, in the same boot. It
    // is returned loaded, so its state is already that of the record.
    std::unique_ptr<UsageRecorder> Program(const std::string& boot = "boot")
    {
        auto program = std::make_unique<UsageRecorder>(path_, clock_, boot);
        program->Load();
        return program;
    }

    // One interface's counters.
    static CounterTable Eth0(int64_t readMs, uint64_t received, uint64_t sent = 0)
    {
        // The id is fixed, so tables from different programs speak of one interface.
        return Table(readMs, {{2, "eth0", received, sent}});
    }

    // Reads the file, not a recorder, and so sees committed traffic alone. It adds up the rows of
    // all days and interfaces, which suits tests that record just eth0.
    uint64_t Eth0Received()
    {
        uint64_t total = 0;
        for (const DailyRow& row : DailyOf(path_))
            total += row.received;
        return total;
    }

    TempFolder folder_;
    FakeUsageClock clock_;
    // Initialised from `folder_`, which therefore has to be declared before it.
    const std::string path_ = folder_.File("usage.sqlite3");
};

TEST_F(UsageRecorderTest, NothingIsCreatedUntilRecordingIsTurnedOn)
{
    // Neither of the two folders in this path exists, so creating even one of them would show in
    // the check at the end.
    const std::string deep = folder_.File("share") + "/vantrel/usage.sqlite3";
    UsageRecorder program(deep, clock_, "boot");
    program.Load();
    EXPECT_EQ(program.State(), UsageState::NoRecord);
    EXPECT_EQ(program.Reason(), "");
    // Without a record reads are dropped, and committing, stopping and deleting succeed with
    // nothing to do. Setting the month's first day is refused, since there is no record to keep it
    // in.
    program.Credit(Eth0(1000, 100));
    program.Credit(Eth0(20000, 200));
    EXPECT_TRUE(program.Commit());
    std::vector<UsageInterface> interfaces;
    EXPECT_TRUE(program.Interfaces(&interfaces));
    EXPECT_TRUE(interfaces.empty());
    UsageSummary summary;
    EXPECT_TRUE(program.Summary(UsageSelection::AllButLoopback(), &summary));
    EXPECT_EQ(summary.today.received, 0u);
    EXPECT_EQ(program.MonthStartDay(), 1);
    EXPECT_FALSE(program.RecordedSince());
    EXPECT_FALSE(program.SetMonthStartDay(15));
    EXPECT_TRUE(program.Stop());
    EXPECT_TRUE(program.DeleteRecord());
    EXPECT_EQ(program.State(), UsageState::NoRecord);
    EXPECT_TRUE(FolderContents(folder_.path()).empty());
}

TEST_F(UsageRecorderTest, TurningRecordingOnMakesTheFolderAndAWholeRecord)
{
    const std::string deep = folder_.File("share") + "/vantrel/usage.sqlite3";
    // 10:12:30 UTC, an hour east, is 11:12 local time with the seconds left off.
    clock_.nowMs = kDecember18At10 + 12 * 60000 + 30000;
    clock_.offsetSeconds = 3600;
    UsageRecorder program(deep, clock_, "boot");
    program.Load();
    ASSERT_TRUE(program.Start(Eth0(0, 100)));
    EXPECT_EQ(program.State(), UsageState::Recording);
    // Must hold before the optional is dereferenced below.
    ASSERT_TRUE(program.RecordedSince());
    EXPECT_EQ(MinuteText(*program.RecordedSince()), "2026-12-18 11:12");

    // Nothing beside it but SQLite's own files.
    for (const auto& [name, bytes] : FolderContents(folder_.File("share") + "/vantrel"))
        EXPECT_TRUE(name == "usage.sqlite3" || name == "usage.sqlite3-wal" || name == "usage.sqlite3-shm")
            << name;
    // SQLite keeps `application_id` and `user_version` in the database file itself. Written out
    // here, a change to either in the recorder fails the test.
    EXPECT_EQ(QueryFile(deep, "PRAGMA application_id"),
              (std::vector<std::vector<std::string>>{{"1450472044"}}));
    EXPECT_EQ(QueryFile(deep, "PRAGMA user_version"), (std::vector<std::vector<std::string>>{{"1"}}));
    // WAL mode stays with the file, so a connection of its own sees it too.
    EXPECT_EQ(QueryFile(deep, "PRAGMA journal_mode"), (std::vector<std::vector<std::string>>{{"wal"}}));
    EXPECT_EQ(QueryFile(deep, "PRAGMA integrity_check"), (std::vector<std::vector<std::string>>{{"ok"}}));
}

// The first read commits at once, and ten seconds are counted from there. At 10999 only 9999 ms
// have passed and the file still says 100; at 11000 the interval is full and 400 are written, with
// the 200 and 300 read in between contained in it.
TEST_F(UsageRecorderTest, CommitsAtOnceAtTheFirstReadThenAtMostEveryTenSecondsAndAtExit)
{
    auto program = Program();
    ASSERT_TRUE(program->Start(Eth0(0, 0)));
    const struct {
        int64_t readMs;
        uint64_t counter;
        uint64_t recorded;
    } reads[] = {
        {1000, 100, 100},  {5000, 200, 100},  {10999, 300, 100},
        {11000, 400, 400}, {12000, 500, 400}, {21000, 600, 600},
    };
    for (const auto& read : reads) {
        program->Credit(Eth0(read.readMs, read.counter));
        EXPECT_EQ(Eth0Received(), read.recorded) << "after the read at " << read.readMs;
    }
    // One second after the last commit, so this read is still pending and reaches the file only
    // through the recorder's destruction.
    program->Credit(Eth0(22000, 700));
    program.reset();
    EXPECT_EQ(Eth0Received(), 700u);
}

TEST_F(UsageRecorderTest, WritesNothingWhileNoCounterMoves)
{
    auto program = Program();
    ASSERT_TRUE(program->Start(Table(0, {{1, "lo", 5, 5, kLoopbackIfType}, {2, "eth0", 100, 10}})));
    // Moves eth0 by 50 and commits at once, so nothing is pending when the bytes are copied.
    program->Credit(Table(1000, {{1, "lo", 5, 5, kLoopbackIfType}, {2, "eth0", 150, 10}}));
    const std::string record = FileBytes(path_);
    // In WAL mode a commit goes to the log first, so comparing the main file alone could miss a
    // write.
    const std::string log = FileBytes(path_ + "-wal");
    // Nine reads, each ten seconds after the one before: a commit is due at each, and must be left
    // out because no counter moved.
    for (int64_t readMs = 11000; readMs < 100000; readMs += 10000)
        program->Credit(Table(readMs, {{1, "lo", 5, 5, kLoopbackIfType}, {2, "eth0", 150, 10}}));
    EXPECT_TRUE(program->Commit());
    EXPECT_EQ(FileBytes(path_), record);
    EXPECT_EQ(FileBytes(path_ + "-wal"), log);
    // A program started again finds the counters where the record left
    // them: nothing to write either.
    auto second = Program();
    // A new program's first read would commit at once if it had anything to add.
    second->Credit(Table(200000, {{1, "lo", 5, 5, kLoopbackIfType}, {2, "eth0", 150, 10}}));
    EXPECT_EQ(FileBytes(path_), record);
    EXPECT_EQ(FileBytes(path_ + "-wal"), log);
}

// Growth while stopped is never made up for: 100 to 300 counts 200, the climb to 5000 is left out,
// and 5000 to 5600 adds 600, which makes 800.
TEST_F(UsageRecorderTest, StoppedItKeepsTheRecordAndStartedAgainCountsFromThen)
{
    auto program = Program();
    ASSERT_TRUE(program->Start(Eth0(0, 100)));
    const auto since = program->RecordedSince();
    program->Credit(Eth0(1000, 300));
    ASSERT_TRUE(program->Stop());
    EXPECT_EQ(program->State(), UsageState::Stopped);
    program->Credit(Eth0(20000, 1000));
    program->Commit();
    // The new program is built and loaded before the assignment destroys the old one, so for a
    // moment both have the record open.
    program = Program();
    EXPECT_EQ(program->State(), UsageState::Stopped);
    program->Credit(Eth0(40000, 3000));
    EXPECT_EQ(Eth0Received(), 200u);

    // A day later, so that a start that wrote the time anew would show in the last check.
    clock_.nowMs += kDayMs;
    ASSERT_TRUE(program->Start(Eth0(50000, 5000)));
    EXPECT_EQ(program->State(), UsageState::Recording);
    program->Credit(Eth0(60000, 5600));
    program.reset();
    EXPECT_EQ(Eth0Received(), 800u);
    program = Program();
    EXPECT_EQ(MinuteText(*program->RecordedSince()), MinuteText(*since));
}

// The first program learns of the stop when it next goes to the record. Its read of 400 is not
// added, and the total stays at the 100 that the second had counted before turning recording off.
TEST_F(UsageRecorderTest, AProgramStopsWhenAnotherTurnedRecordingOff)
{
    auto first = Program();
    ASSERT_TRUE(first->Start(Eth0(0, 100)));
    auto second = Program();
    second->Credit(Eth0(1000, 200));
    ASSERT_TRUE(second->Stop());
    first->Credit(Eth0(2000, 400));
    EXPECT_EQ(first->State(), UsageState::Stopped);
    // Past the commit interval, so a program still recording would write here.
    first->Credit(Eth0(30000, 900));
    first.reset();
    EXPECT_EQ(Eth0Received(), 100u);
}

TEST_F(UsageRecorderTest, TwoProgramsTurningRecordingOnAtOnceShareOneRecord)
{
    auto first = Program();
    auto second = Program();
    ASSERT_EQ(second->State(), UsageState::NoRecord);
    ASSERT_TRUE(first->Start(Eth0(0, 100)));
    // The second had not seen the first's record when it was turned on.
    ASSERT_TRUE(second->Start(Eth0(500, 150)));
    EXPECT_EQ(second->State(), UsageState::Recording);
    first->Credit(Eth0(1000, 300));
    second->Credit(Eth0(2000, 450));
    first.reset();
    second.reset();
    EXPECT_EQ(Eth0Received(), 350u);
    // SQLite removes its -wal and -shm files when the last connection closes cleanly, so one left
    // over would mean a connection still open.
    for (const auto& [name, bytes] : FolderContents(folder_.path()))
        EXPECT_EQ(name, "usage.sqlite3") << "beside the record";
}

#ifdef _WIN32
// Windows deletes no file another program holds open: the record stays
// whole, both go on recording, and the one asked says why.
TEST_F(UsageRecorderTest, DeletingWhileAnotherProgramHoldsTheRecordIsRefusedAndLosesNothing)
{
    auto first = Program();
    ASSERT_TRUE(first->Start(Eth0(0, 100)));
    auto second = Program();
    second->Credit(Eth0(1000, 200));
    // A refusal must leave the first program able to record: its later read of 300 still counts,
    // for 300 - 100 = 200 in all.
    EXPECT_FALSE(first->DeleteRecord());
    EXPECT_NE(first->Reason().find("usage.sqlite3"), std::string::npos) << first->Reason();
    EXPECT_EQ(first->State(), UsageState::Recording);
    first->Credit(Eth0(1500, 300));
    first.reset();
    second.reset();
    EXPECT_EQ(Eth0Received(), 200u);
}
#else
TEST_F(UsageRecorderTest, DeletingRemovesTheRecordAndTheOtherProgramFollows)
{
    auto first = Program();
    ASSERT_TRUE(first->Start(Eth0(0, 100)));
    auto second = Program();
    second->Credit(Eth0(1000, 200));
    // POSIX lets a file be removed while another process has it open, so the second program is
    // left holding a record that has no name any more.
    ASSERT_TRUE(first->DeleteRecord()) << first->Reason();
    EXPECT_EQ(first->State(), UsageState::NoRecord);
    EXPECT_TRUE(FolderContents(folder_.path()).empty());

    // Late enough for a commit to be due, which is when the second notices that the record is
    // gone. It must drop its growth, not create the file again.
    second->Credit(Eth0(20000, 300));
    EXPECT_EQ(second->State(), UsageState::NoRecord);
    // Exiting commits what is pending, so the folder is checked once more after both have gone.
    second.reset();
    first.reset();
    EXPECT_TRUE(FolderContents(folder_.path()).empty());
}
#endif

}  // namespace
