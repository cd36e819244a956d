// SQLite as the Windows build links it: the version made from Debian's
// source package, with its options in effect, keeping what it is given in
// memory and in a database file in write-ahead-log mode, in a folder whose
// name is not ASCII, as the local application data folder of many users is.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <windows.h>

namespace {

namespace fs = std::filesystem;

// A connection, closed at the end of its scope.
class Database {
public:
    explicit Database(const std::string& name)
    {
        opened_ = sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    }
    ~Database() { sqlite3_close(db_); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // SQLite's message for the open's failure, empty when it opened.
    std::string openError() const { return opened_ == SQLITE_OK ? "" : sqlite3_errstr(opened_); }

    // Runs the statements; SQLite's message on an error, else empty.
    std::string run(const std::string& sql)
    {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK)
            return "";
        std::string text = message ? message : sqlite3_errmsg(db_);
        sqlite3_free(message);
        return text;
    }

    // The first column of the query's first row as text; SQLite's message
    // on an error.
    std::string value(const std::string& sql)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            return sqlite3_errmsg(db_);
        std::string text;
        int step = sqlite3_step(statement);
        if (step == SQLITE_ROW) {
            auto column = sqlite3_column_text(statement, 0);
            text = column ? reinterpret_cast<const char*>(column) : "NULL";
        } else if (step != SQLITE_DONE) {
            text = sqlite3_errmsg(db_);
        }
        sqlite3_finalize(statement);
        return text;
    }

private:
    sqlite3* db_ = nullptr;
    int opened_ = SQLITE_OK;
};

// A folder of its own under the temporary folder, removed with what it
// holds at the end of its scope.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& utf8Name)
        : path_(fs::temp_directory_path() /
                fs::u8path(utf8Name + "-" + std::to_string(GetCurrentProcessId())))
    {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A day's figures written in one transaction, as a record writes them.
const char* const kWrite =
    "CREATE TABLE day(interface TEXT, received INTEGER, sent INTEGER);"
    "BEGIN;"
    "INSERT INTO day VALUES('Ethernet', 5000000000, 120000000);"
    "INSERT INTO day VALUES('Wi-Fi', 1, 9223372036854775807);"
    "COMMIT;";
const char* const kTotals = "SELECT count(*) || ' ' || sum(received) || ' ' || max(sent) FROM day";
const char* const kWritten = "2 5000000001 9223372036854775807";

TEST(SQLite, IsTheVersionMadeFromDebiansSourcePackage)
{
    EXPECT_STREQ(sqlite3_libversion(), VANTREL_SQLITE_VERSION);
    EXPECT_STREQ(sqlite3_libversion(), SQLITE_VERSION) << "sqlite3.h is not the library's";
    std::printf("SQLite %s, from Debian's sqlite3 %s; source id %s\n", sqlite3_libversion(),
                VANTREL_SQLITE_DEBIAN_VERSION, sqlite3_sourceid());
}

TEST(SQLite, BuildsWithItsOptions)
{
    EXPECT_EQ(sqlite3_threadsafe(), 1) << "not serialized";
    struct Case {
        const char* option;
        const char* sql;
        const char* error;  // how SQLite's message starts: some versions add advice
    };
    const Case cases[] = {
        {"DQS=0", "SELECT \"not a column\"", "no such column: "},
        {"OMIT_LOAD_EXTENSION", "SELECT load_extension('vantrel.dll')", "no such function: load_extension"},
    };
    Database db(":memory:");
    for (const Case& c : cases)
        EXPECT_EQ(db.value(c.sql).rfind(c.error, 0), 0u) << c.option << ": " << db.value(c.sql);
}

TEST(SQLite, KeepsADatabaseInMemory)
{
    Database db(":memory:");
    ASSERT_EQ(db.openError(), "");
    ASSERT_EQ(db.run(kWrite), "");
    EXPECT_EQ(db.value(kTotals), kWritten);
}

// Two connections to one file share the write-ahead log through its index
// in shared memory: each sees what the other committed, the log is beside
// the file while they are open, and the file holds it all once they close.
TEST(SQLite, KeepsADatabaseFileInWriteAheadLogMode)
{
    TemporaryFolder folder(u8"vantrel-sqlite-Z\u00e4hler-\u7d71\u8a08");
    fs::path file = folder.path() / "usage.sqlite3";
    std::string name = file.u8string();
    {
        Database writer(name);
        ASSERT_EQ(writer.openError(), "") << name;
        ASSERT_EQ(writer.value("PRAGMA journal_mode=WAL"), "wal");
        ASSERT_EQ(writer.run(kWrite), "");
        EXPECT_TRUE(fs::exists(fs::u8path(name + "-wal"))) << "no write-ahead log beside " << name;

        Database reader(name);
        ASSERT_EQ(reader.openError(), "");
        EXPECT_EQ(reader.value(kTotals), kWritten);
        ASSERT_EQ(reader.run("BEGIN; INSERT INTO day VALUES('Ethernet', 1, 0); COMMIT;"), "");
        EXPECT_EQ(writer.value("SELECT sum(received) FROM day"), "5000000002");
    }
    Database again(name);
    ASSERT_EQ(again.openError(), "");
    EXPECT_EQ(again.value("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(again.value("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(again.value("SELECT sum(received) FROM day"), "5000000002");
}

}  // namespace
