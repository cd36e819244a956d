// A thin layer over SQLite's C API: a connection and a statement that
// finalize themselves, and the line that says why a call failed.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

class SqliteConnection {
public:
    SqliteConnection() = default;
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Opens `path` (UTF-8) with SQLite's open flags; on failure the
    // connection stays closed and the result is SQLite's code, the failed
    // handle kept until Close for its error.
    int Open(const std::string& path, int flags);
    // Closes it; returns sqlite3_close's code. Without `checkpoint`, the
    // write-ahead log is not folded into the database, and neither it nor
    // its index is removed: for a file that is not ours, or no longer at
    // its name, whose neighbours' names may be another's by now.
    int Close(bool checkpoint = true);

    sqlite3* get() const { return db_; }
    bool open() const { return db_ != nullptr && opened_; }

    // Runs statements that return no rows.
    int Exec(const char* sql) const;

private:
    sqlite3* db_ = nullptr;
    bool opened_ = false;
};

class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // SQLITE_OK when it was prepared.
    int prepared() const { return prepareCode_; }

    // Parameters count from 1. A 64-bit counter is kept as SQLite's
    // signed integer with the same bits.
    SqliteStatement& Bind(int index, int64_t value);
    SqliteStatement& BindUnsigned(int index, uint64_t value);
    SqliteStatement& Bind(int index, const std::string& value);

    // SQLITE_ROW, SQLITE_DONE, or the code of the failure.
    int Step();
    // Makes it ready to run again, its parameters kept.
    void Reset();

    int64_t Int64(int column) const;
    uint64_t Unsigned(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;

private:
    sqlite3_stmt* statement_ = nullptr;
    int prepareCode_ = SQLITE_OK;
};

// The line that says why a call on the record at `path` failed with `code`:
// "<path>: <the system's error>" where SQLite knows it ("No space left on
// device", "Read-only file system", "Permission denied"), else SQLite's own
// words.
std::string SqliteFailureLine(const std::string& path, sqlite3* db, int code);
