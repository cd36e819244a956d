#include "core/usage/RecordSchema.h"

#include "core/usage/Sqlite.h"

namespace {

// Version 1. `counted` holds, for each interface of each boot, the counters
// last credited and the steady clock's time of the read they came from;
// `day_total` the bytes credited to each interface on each local date.
// Counters and totals are SQLite's signed 64-bit integers holding the
// unsigned value's bits.
constexpr const char* kVersion1 = R"sql(
PRAGMA application_id = 1450472044;  -- 0x5674726C, "Vtrl"
CREATE TABLE setting(
    name TEXT PRIMARY KEY NOT NULL,
    value NOT NULL
) WITHOUT ROWID;
INSERT INTO setting(name, value) VALUES ('month_start_day', 1);
CREATE TABLE interface(
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE,
    loopback INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE day_total(
    day TEXT NOT NULL,
    interface INTEGER NOT NULL REFERENCES interface(id),
    received INTEGER NOT NULL,
    sent INTEGER NOT NULL,
    PRIMARY KEY(day, interface)
) WITHOUT ROWID;
CREATE TABLE counted(
    boot TEXT NOT NULL,
    system_id INTEGER NOT NULL,
    name TEXT NOT NULL,
    received INTEGER NOT NULL,
    sent INTEGER NOT NULL,
    read_ms INTEGER NOT NULL,
    PRIMARY KEY(boot, system_id, name)
) WITHOUT ROWID;
CREATE VIEW daily(interface, day, received, sent) AS
    -- bytes each interface received and sent on each local date
    SELECT interface.name, day_total.day, day_total.received, day_total.sent
    FROM day_total JOIN interface ON interface.id = day_total.interface;
CREATE VIEW monthly(interface, month, received, sent) AS
    -- the same by month, a month starting on the setting month_start_day
    SELECT interface.name,
           strftime('%Y-%m', day_total.day, '-' || (COALESCE(
               (SELECT value FROM setting WHERE name = 'month_start_day'), 1) - 1) || ' days'),
           SUM(day_total.received), SUM(day_total.sent)
    FROM day_total JOIN interface ON interface.id = day_total.interface
    GROUP BY 1, 2;
)sql";

int UserVersion(sqlite3* db, int* version)
{
    SqliteStatement query(db, "PRAGMA user_version");
    const int code = query.Step();
    // A row is success here, so it becomes SQLITE_OK for the caller; any other code is passed on
    // as the failure.
    if (code != SQLITE_ROW)
        return code;
    *version = static_cast<int>(query.Int64(0));
    return SQLITE_OK;
}

}  // namespace

const std::vector<RecordMigration>& UsageRecordMigrations()
{
    // Built at the first call and kept until the program ends, so the reference handed out stays
    // valid.
    static const std::vector<RecordMigration> steps = {
        {1, kVersion1},
    };
    return steps;
}

int UsageRecordVersion()
{
    return UsageRecordMigrations().back().toVersion;
}

int MigrateRecord(sqlite3* db, const std::vector<RecordMigration>& steps, std::string* error)
{
    // IMMEDIATE takes the write lock before the version is read, so that no other connection can
    // change it between the read and the steps.
    int code = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        *error = "cannot begin the update";
        return code;
    }
    int version = 0;
    code = UserVersion(db, &version);
    if (code == SQLITE_OK && !steps.empty() && version > steps.back().toVersion) {
        *error =
            "version " + std::to_string(version) + " is newer than " + std::to_string(steps.back().toVersion);
        code = SQLITE_MISMATCH;
    }
    for (const RecordMigration& step : steps) {
        if (code != SQLITE_OK)
            break;
        // `version` stays as read at the start: a database at 1, given steps to 1, 2 and 3, skips
        // the first and runs the other two.
        if (step.toVersion <= version)
            continue;
        code = sqlite3_exec(db, step.sql, nullptr, nullptr, nullptr);
        if (code == SQLITE_OK) {
            const std::string setVersion = "PRAGMA user_version = " + std::to_string(step.toVersion);
            code = sqlite3_exec(db, setVersion.c_str(), nullptr, nullptr, nullptr);
        }
        // The message is fetched before the ROLLBACK below, which would replace it.
        if (code != SQLITE_OK)
            *error = "making version " + std::to_string(step.toVersion) + ": " + sqlite3_errmsg(db);
    }
    if (code == SQLITE_OK)
        code = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // Reached after a failed COMMIT too, which can leave the transaction open. The rollback's own
    // result is dropped so that `code` keeps the first failure.
    if (code != SQLITE_OK)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return code;
}
