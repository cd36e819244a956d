// Records of every earlier version open in this program: each is built
// from the SQL its version wrote (records/), opened, counted on, and
// brought forward by the same steps a user's file takes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RecordFixtures.h"
#include "core/usage/RecordSchema.h"
#include "core/usage/UsageRecorder.h"
#include "RecordLook.h"
#include "UsageTestSupport.h"

namespace {

// Builds the record at `path` from a version's SQL.
void BuildRecord(const std::string& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // sqlite3_exec runs the statements of the script in turn and stops at the first that fails.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Each test starts from its own freshly built version 1 file, which no recorder has opened yet.
class Version1RecordTest : public testing::Test {
protected:
    void SetUp() override { BuildRecord(path_, kVersion1RecordSql); }

    TempFolder folder_;
    FakeUsageClock clock_;
    const std::string path_ = folder_.File("usage.sqlite3");
};

TEST_F(Version1RecordTest, OpensWithItsSettingsAndTotals)
{
    UsageRecorder program(path_, clock_, "fixture-boot");
    program.Load();
    ASSERT_EQ(program.State(), UsageState::Recording) << program.Reason();
    // With the clock at 2026-12-18 and months starting on day 15, this month runs from 15
    // December, and last month from 15 November to 14 December.
    EXPECT_EQ(program.MonthStartDay(), 15);
    ASSERT_TRUE(program.RecordedSince());
    EXPECT_EQ(MinuteText(*program.RecordedSince()), "2025-12-01 10:22");
    std::vector<UsageInterface> interfaces;
    ASSERT_TRUE(program.Interfaces(&interfaces));
    ASSERT_EQ(interfaces.size(), 3u);
    EXPECT_EQ(interfaces[1].name, "lo");
    EXPECT_TRUE(interfaces[1].loopback);

    UsageSummary summary;
    ASSERT_TRUE(program.Summary(UsageSelection::AllButLoopback(), &summary));
    EXPECT_EQ(summary.today.received, 4011u);
    EXPECT_EQ(summary.today.sent, 401u);
    EXPECT_EQ(summary.yesterday.received, 123456789u);
    // Today's 4011 and yesterday's 123456789 make up the whole of this month: 123460800.
    EXPECT_EQ(summary.thisMonth.received, 123460800u);
    EXPECT_EQ(summary.thisMonth.sent, 1234968u);
    EXPECT_EQ(summary.lastMonth.received, 5070u);
    EXPECT_EQ(summary.lastMonth.sent, 507u);
}

TEST_F(Version1RecordTest, CountsOnFromTheCountersItHolds)
{
    {
        // The recorder is destroyed before the file is queried, so the rows checked are those it
        // left on disk.
        UsageRecorder program(path_, clock_, "fixture-boot");
        program.Load();
        program.Credit(
            Table(200000,
                  {{1, "lo", 10, 10, kLoopbackIfType}, {2, "eth0", 5000500, 600050}, {3, "wlan0", 800, 80}}));
        EXPECT_EQ(program.State(), UsageState::Recording) << program.Reason();
    }
    const auto today = QueryFile(
        path_, "SELECT interface, received, sent FROM daily WHERE day = '2026-12-18' ORDER BY interface");
    // eth0 and wlan0 now have 4511 received and 451 sent together, 500 and 50 more than the 4011
    // and 401 the record held for today.
    EXPECT_EQ(today, (std::vector<std::vector<std::string>>{
                         {"eth0", "4500", "450"}, {"lo", "10", "10"}, {"wlan0", "11", "1"}}));
    EXPECT_EQ(QueryFile(path_, "PRAGMA integrity_check"), (std::vector<std::vector<std::string>>{{"ok"}}));
}

TEST(RecordMigrationTest, EachStepMakesTheNextVersion)
{
    const auto& steps = UsageRecordMigrations();
    // Steps sit in order without gaps: the one at index 0 makes version 1, and the program's
    // version is the number of steps. A new step therefore goes at the end with the next number.
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(steps[i].toVersion, static_cast<int>(i) + 1);
    EXPECT_EQ(UsageRecordVersion(), static_cast<int>(steps.size()));
}

// What a later version's step does to a version 1 record, with steps made
// up here: all of them, or none when one fails.
TEST(RecordMigrationTest, StepsRunInOneTransactionAllOrNone)
{
    const std::string addNote = "ALTER TABLE interface ADD COLUMN note TEXT";
    // This step has to fail, which it does as long as version 1 already holds something named
    // day_total.
    const std::string clash = "CREATE TABLE day_total(x)";
    const struct {
        const char* name;
        std::vector<std::string> laterSteps;
        bool succeeds;
        const char* version;
        const char* columns;  // of interface
    } cases[] = {
        {"one later step", {addNote}, true, "2", "id,name,loopback,note"},
        {"the second of two fails", {addNote, clash}, false, "1", "id,name,loopback"},
        {"no later step", {}, true, "1", "id,name,loopback"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.File("usage.sqlite3");
        BuildRecord(path, kVersion1RecordSql);
        const auto daily = DailyOf(path);

        std::vector<RecordMigration> steps = UsageRecordMigrations();
        // sql is a reference into cases, so its c_str() outlives the migration; a copy made in the
        // loop would not. With one shipped step, the added ones make versions 2 and 3; a further
        // shipped step would shift the numbers expected in this test.
        for (const std::string& sql : c.laterSteps)
            steps.push_back({static_cast<int>(steps.size()) + 1, sql.c_str()});
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        std::string error;
        const int code = MigrateRecord(db, steps, &error);
        sqlite3_close(db);
        if (c.succeeds) {
            EXPECT_EQ(code, SQLITE_OK) << error;
        } else {
            EXPECT_NE(code, SQLITE_OK);
            // The failing step is the second added one, so the error names version 3.
            EXPECT_NE(error.find("making version 3"), std::string::npos) << error;
        }
        // In the failing case the first added step had already run, so version 1 and no note
        // column show that it was rolled back with the second.
        EXPECT_EQ(QueryFile(path, "PRAGMA user_version"),
                  (std::vector<std::vector<std::string>>{{c.version}}));
        EXPECT_EQ(QueryFile(path, "SELECT group_concat(name) FROM pragma_table_info('interface')"),
                  (std::vector<std::vector<std::string>>{{c.columns}}));
        EXPECT_EQ(DailyOf(path), daily);
    }
}

TEST(RecordMigrationTest, ADatabaseOfALaterVersionIsLeftAlone)
{
    TempFolder folder;
    const std::string path = folder.File("usage.sqlite3");
    BuildRecord(path, kVersion1RecordSql);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 9", nullptr, nullptr, nullptr), SQLITE_OK);
    std::string error;
    // Version 9 is beyond the last step, so nothing runs and the caller gets SQLITE_MISMATCH; the
    // number must still be 9 afterwards.
    EXPECT_EQ(MigrateRecord(db, UsageRecordMigrations(), &error), SQLITE_MISMATCH);
    sqlite3_close(db);
    EXPECT_EQ(QueryFile(path, "PRAGMA user_version"), (std::vector<std::vector<std::string>>{{"9"}}));
}

}  // namespace
