// A file at the record's path that is not a record this program can use:
// it says what is wrong, changes and deletes nothing, and starting afresh
// keeps the file beside the new record under a new name.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "core/usage/UsageRecorder.h"
#include "RecordLook.h"
#include "UsageTestSupport.h"

namespace {

// The contents of a folder but SQLite's shared-memory index, which any
// reader of a database with a write-ahead log rebuilds from the log.
std::map<std::string, std::string> FilesBesideTheIndex(const std::string& folder)
{
    std::map<std::string, std::string> files = FolderContents(folder);
    // erase hands back the next entry, so the walk goes on after a removal. The length is tested
    // first because size() - 4 would wrap round on a shorter name.
    for (auto it = files.begin(); it != files.end();)
        it = it->first.size() > 4 && it->first.compare(it->first.size() - 4, 4, "-shm") == 0 ? files.erase(it)
                                                                                             : std::next(it);
    return files;
}

void Sql(const std::string& path, const char* sql, bool checkpointOnClose = true)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              SQLITE_OK);
    // Closing the last connection normally folds the write-ahead log into the database and deletes
    // it. With this set the -wal file stays behind, holding rows the main file lacks.
    if (!checkpointOnClose)
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A record of a few days and interfaces, closed.
void MakeRecord(const std::string& path)
{
    FakeUsageClock clock;
    UsageRecorder program(path, clock, "boot");
    program.Load();
    ASSERT_TRUE(program.Start(Table(0, {})));
    // Reads are one commit interval apart while the clock moves a whole day. The bulk matters: the
    // cases that cut or overwrite the file need more than 8192 bytes of it.
    for (int day = 0; day < 40; ++day) {
        clock.nowMs = kDecember18At10 + day * kDayMs;
        std::vector<std::string> names;
        std::vector<Row> rows;
        for (int i = 0; i < 8; ++i)
            names.push_back("if" + std::to_string(i));
        // A second loop, because c_str() pointers taken while names still grew would dangle once
        // the vector moved its strings.
        for (int i = 0; i < 8; ++i)
            rows.push_back(
                {uint64_t(i + 1), names[i].c_str(), uint64_t(day + 1) * 1000, uint64_t(day + 1) * 10});
        program.Credit(Table((day + 1) * kUsageCommitIntervalMs, rows));
    }
}

// One unusable file: make puts it at the path, and says is a part of the reason the recorder must
// give. The name becomes part of the test's name, so it must be unique and hold only letters and
// digits.
struct BadFileCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* says;
};

// Lets GoogleTest print a failing case by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const BadFileCase& c)
{
    return out << c.name;
}

std::vector<BadFileCase> BadFileCases()
{
    return {
        {"Garbage",
         [](const std::string& path) {
             // A fixed seed gives the same bytes on every run.
             std::mt19937 random(7);
             std::string bytes(4096, '\0');
             for (char& byte : bytes)
                 byte = static_cast<char>(random());
             WriteFile(path, bytes);
         },
         "not a usage record: not an SQLite database"},
        {"Text", [](const std::string& path) { WriteFile(path, "month,received\n2026-12,1000\n"); },
         "not a usage record: not an SQLite database"},
        {"Empty", [](const std::string& path) { WriteFile(path, ""); },
         "not a usage record: the file is empty"},
        {"TruncatedRecord",
         [](const std::string& path) {
             MakeRecord(path);
             const std::string whole = FileBytes(path);
             // Half of more than 8192 bytes still holds the first 4096, header included, so the
             // file is judged a damaged record and not a foreign file.
             ASSERT_GT(whole.size(), 8192u);
             WriteFile(path, whole.substr(0, whole.size() / 2));
         },
         "a damaged usage record: the file has"},
        {"RecordCutInsideItsHeader",
         [](const std::string& path) {
             MakeRecord(path);
             // An SQLite header is 100 bytes long, so 60 leave it incomplete.
             WriteFile(path, FileBytes(path).substr(0, 60));
         },
         "not a usage record: not an SQLite database"},
        // Its header and schema whole, every other page overwritten.
        {"RecordWithItsPagesOverwritten",
         [](const std::string& path) {
             MakeRecord(path);
             std::string bytes = FileBytes(path);
             ASSERT_GT(bytes.size(), 8192u);
             for (size_t i = 4096; i < bytes.size(); ++i)
                 bytes[i] = static_cast<char>(i * 7);
             WriteFile(path, bytes);
         },
         "a damaged usage record: database disk image is malformed"},
        {"AnotherProgramsDatabase",
         [](const std::string& path) {
             // The table has the name and columns of the record's own daily view, so these are not
             // enough to pass for a record.
             Sql(path,
                 "CREATE TABLE daily(interface, day, received, sent); INSERT INTO daily VALUES('eth0', 1, 2, "
                 "3);");
         },
         "not a usage record: another program's SQLite database"},
        // Its newest rows only in its write-ahead log: moved with it, never
        // folded in.
        {"AnotherProgramsDatabaseWithItsLog",
         [](const std::string& path) {
             Sql(path,
                 "PRAGMA journal_mode = WAL; CREATE TABLE notes(text); INSERT INTO notes VALUES('kept');",
                 false);
             // Without the log this would only repeat the case above.
             ASSERT_TRUE(std::filesystem::exists(path + "-wal"));
         },
         "not a usage record: another program's SQLite database"},
        {"NewerVersion",
         [](const std::string& path) {
             MakeRecord(path);
             Sql(path, "PRAGMA user_version = 2");
         },
         "a usage record of a newer version (2) than this program reads (1)"},
        // The header still says 1: only the log tells.
        {"NewerVersionInItsLogAlone",
         [](const std::string& path) {
             MakeRecord(path);
             Sql(path, "PRAGMA user_version = 2", false);
             // The log is there only if the record is itself in write-ahead mode, a setting the
             // file keeps between connections.
             ASSERT_TRUE(std::filesystem::exists(path + "-wal"));
         },
         "a usage record of a newer version (2) than this program reads (1)"},
    };
}

class BadFileTest : public testing::TestWithParam<BadFileCase> {
protected:
    TempFolder folder_;
    FakeUsageClock clock_;
    const std::string path_ = folder_.File("usage.sqlite3");
};

TEST_P(BadFileTest, SaysWhatIsWrongChangesNothingAndStartsAfreshBesideIt)
{
    GetParam().make(path_);
    // An ASSERT inside make returns only from the function it stands in, so the test has to stop
    // itself here.
    if (HasFatalFailure())
        return;
    const auto before = FilesBesideTheIndex(folder_.path());
    const CounterTable counters = Table(1000, {{2, "eth0", 500, 50}});
    {
        // The inner scope closes the recorder before the folder is compared, so whatever closing
        // does to the files counts too. Inside it, the calls that would write must refuse or do
        // nothing.
        UsageRecorder program(path_, clock_, "boot");
        program.Load();
        EXPECT_EQ(program.State(), UsageState::NotARecord);
        // rfind from position 0 matches only at the start: the reason must begin with the path.
        EXPECT_EQ(program.Reason().rfind(path_ + ": ", 0), 0u) << program.Reason();
        EXPECT_NE(program.Reason().find(GetParam().says), std::string::npos) << program.Reason();
        EXPECT_FALSE(program.Start(counters));
        EXPECT_FALSE(program.DeleteRecord());
        EXPECT_FALSE(program.SetMonthStartDay(10));
        program.Credit(counters);
        program.Commit();
        EXPECT_EQ(program.State(), UsageState::NotARecord);
    }
    EXPECT_EQ(FilesBesideTheIndex(folder_.path()), before);

    UsageRecorder program(path_, clock_, "boot");
    program.Load();
    std::string kept;
    ASSERT_TRUE(program.StartAfresh(counters, &kept)) << program.Reason();
    EXPECT_EQ(program.State(), UsageState::Recording);
    EXPECT_EQ(kept, folder_.File("usage-kept-2026-12-18-100000.sqlite3"));
    EXPECT_EQ(FileBytes(kept), before.at("usage.sqlite3"));
    // SQLite looks for a log under the database's name plus -wal, so the log has to take the new
    // name too, or the kept file loses the rows in it.
    if (before.count("usage.sqlite3-wal")) {
        EXPECT_EQ(FileBytes(kept + "-wal"), before.at("usage.sqlite3-wal"));
    }
    // The counters given to StartAfresh are the baseline and are not counted themselves: 800 - 500
    // = 300 received and 80 - 50 = 30 sent.
    program.Credit(Table(20000, {{2, "eth0", 800, 80}}));
    program.Commit();
    EXPECT_EQ(DailyOf(path_), (std::vector<DailyRow>{{"eth0", "2026-12-18", 300, 30}}));
}

INSTANTIATE_TEST_SUITE_P(Cases, BadFileTest, testing::ValuesIn(BadFileCases()),
                         [](const testing::TestParamInfo<BadFileCase>& info) { return info.param.name; });

TEST(KeptFileTest, ANameThatIsTakenIsNeverReplaced)
{
    TempFolder folder;
    FakeUsageClock clock;
    const std::string path = folder.File("usage.sqlite3");
    WriteFile(path, "not a record");
    WriteFile(folder.File("usage-kept-2026-12-18-100000.sqlite3"), "kept earlier");
    // Only a log holds the -2 name, yet it counts as taken: a database moved there would be paired
    // with a log that is not its own. The next free number is 3.
    WriteFile(folder.File("usage-kept-2026-12-18-100000-2.sqlite3-wal"), "a log without its database");
    UsageRecorder program(path, clock, "boot");
    program.Load();
    std::string kept;
    ASSERT_TRUE(program.StartAfresh(Table(0, {}), &kept)) << program.Reason();
    EXPECT_EQ(kept, folder.File("usage-kept-2026-12-18-100000-3.sqlite3"));
    EXPECT_EQ(FileBytes(kept), "not a record");
    EXPECT_EQ(FileBytes(folder.File("usage-kept-2026-12-18-100000.sqlite3")), "kept earlier");
    EXPECT_EQ(FileBytes(folder.File("usage-kept-2026-12-18-100000-2.sqlite3-wal")),
              "a log without its database");
}

// The other program's database, moved aside with its log, still holds what
// the log held.
TEST(KeptFileTest, AnotherProgramsDatabaseKeepsItsLogsRows)
{
    TempFolder folder;
    FakeUsageClock clock;
    const std::string path = folder.File("usage.sqlite3");
    Sql(path, "PRAGMA journal_mode = WAL; CREATE TABLE notes(text); INSERT INTO notes VALUES('kept');",
        false);
    UsageRecorder program(path, clock, "boot");
    program.Load();
    std::string kept;
    ASSERT_TRUE(program.StartAfresh(Table(0, {}), &kept)) << program.Reason();
    // The row was never checkpointed, so it reads back only if the log was moved along and still
    // matches the database.
    EXPECT_EQ(QueryFile(kept, "SELECT text FROM notes"), (std::vector<std::vector<std::string>>{{"kept"}}));
}

}  // namespace
