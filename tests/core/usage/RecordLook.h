// Looks at a record from outside the code under test, through SQLite's C
// API as a user's sqlite3 would: the `daily` view and any query.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

// A row of the `daily` view.
struct DailyRow {
    std::string interface;
    std::string day;
    uint64_t received;
    uint64_t sent;

    bool operator==(const DailyRow& other) const
    {
        return std::tie(interface, day, received, sent) ==
               std::tie(other.interface, other.day, other.received, other.sent);
    }
};

inline std::ostream& operator<<(std::ostream& out, const DailyRow& row)
{
    return out << "{" << row.interface << ", " << row.day << ", " << row.received << ", " << row.sent << "}";
}

// Runs `sql` on the database at `path` through a connection of its own, as
// a user's sqlite3 would; every row's columns as text. Read and write, never
// creating: a read-only connection would leave SQLite's files beside the
// database when it closes.
inline std::vector<std::vector<std::string>> QueryFile(const std::string& path, const std::string& sql,
                                                       std::string* error = nullptr)
{
    std::vector<std::vector<std::string>> rows;
    sqlite3* db = nullptr;
    int code = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* statement = nullptr;
    if (code == SQLITE_OK)
        code = sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    while (code == SQLITE_OK || code == SQLITE_ROW) {
        code = sqlite3_step(statement);
        if (code != SQLITE_ROW)
            break;
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            const unsigned char* text = sqlite3_column_text(statement, i);
            row.push_back(text ? reinterpret_cast<const char*>(text) : "NULL");
        }
        rows.push_back(row);
    }
    if (error)
        *error = code == SQLITE_DONE ? "" : sqlite3_errstr(code);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// The `daily` view, ordered by interface and day.
inline std::vector<DailyRow> DailyOf(const std::string& path)
{
    std::vector<DailyRow> daily;
    for (const auto& row :
         QueryFile(path, "SELECT interface, day, received, sent FROM daily ORDER BY interface, day"))
        daily.push_back({row[0], row[1], std::stoull(row[2]), std::stoull(row[3])});
    return daily;
}
