// The usage record's layout: what marks a file as one, its version, and the
// steps that bring a record of any earlier version to this one.
//
// Users may query the record with sqlite3; two views are kept for them,
// in bytes and local dates ("YYYY-MM-DD"):
//   daily(interface, day, received, sent)
//   monthly(interface, month, received, sent)
// `interface` is the name a user knows (Linux: the interface name;
// Windows: the adapter's alias). `month` ("YYYY-MM") is the month a period
// starts in: with months starting on day 15, "2026-03" runs from
// 2026-03-15 to 2026-04-14.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

// PRAGMA application_id of a record: "Vtrl". A database without it is
// another program's, whatever tables it has.
constexpr uint32_t kUsageRecordApplicationId = 0x5674726C;

// One step: makes version toVersion from version toVersion - 1, the first
// step making version 1 from an empty database.
struct RecordMigration {
    int toVersion;
    const char* sql;
};

// This program's steps, in order; the last one's version is the one it
// writes.
const std::vector<RecordMigration>& UsageRecordMigrations();
int UsageRecordVersion();

// Brings the database open in `db` from its PRAGMA user_version to the last
// of `steps`, all of them in one transaction: a step that fails leaves the
// database as it was. SQLITE_OK when it is at that version; on failure,
// SQLite's code and *error says which step failed. A database of a later
// version than the steps know is left alone: SQLITE_MISMATCH.
int MigrateRecord(sqlite3* db, const std::vector<RecordMigration>& steps, std::string* error);

// The names of the settings the record keeps.
constexpr const char* kSettingMonthStartDay = "month_start_day";  // 1 to 28
constexpr const char* kSettingRecordedSince = "recorded_since";   // ms since 1970 UTC
constexpr const char* kSettingRecording = "recording";            // 1 on, 0 off
