/*
 * Keeps the usage record at one path and decides, by state_, what may be done with it. OpenRecord
 * derives the state from the file itself; Start leads to Create or Resume, which both begin from
 * the current counters. Credit hands each read to pending_ and, once the interval has passed,
 * calls Commit, which also notices a record deleted, stopped or made writable again from outside.
 * Failures leave their explanation in reason_. Reads wait in pending_ across a pause, so whatever
 * replaces or abandons the record must clear it as well.
 */
#include "core/usage/UsageRecorder.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <utility>

#include "core/usage/RecordFile.h"
#include "core/usage/RecordSchema.h"
#include "core/usage/UsageSystem.h"

namespace {

// How long a commit waits for another process's transaction to end.
constexpr int kBusyTimeoutMs = 2000;

// The objects every version of the record has.
constexpr const char* kRecordObjects[] = {"setting", "interface", "day_total", "counted", "daily", "monthly"};

// SQLite keeps the primary code in the low byte of an extended one: 267 is 256 + 11, and 11 is
// SQLITE_CORRUPT.
bool IsDamage(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

int ReadInteger(sqlite3* db, const char* sql, const std::string& parameter, int64_t* value, bool* found)
{
    SqliteStatement query(db, sql);
    if (!parameter.empty())
        query.Bind(1, parameter);
    const int code = query.Step();
    *found = code == SQLITE_ROW;
    if (*found)
        *value = query.Int64(0);
    return code == SQLITE_ROW || code == SQLITE_DONE ? SQLITE_OK : code;
}

int ReadSetting(sqlite3* db, const char* name, int64_t* value, bool* found)
{
    return ReadInteger(db, "SELECT value FROM setting WHERE name = ?1", name, value, found);
}

// Commits by itself when no transaction is open, as in Stop; within the BEGIN of Create or Resume
// it becomes part of that transaction.
int WriteSetting(sqlite3* db, const char* name, int64_t value)
{
    SqliteStatement write(db, "INSERT OR REPLACE INTO setting(name, value) VALUES (?1, ?2)");
    write.Bind(1, std::string(name)).Bind(2, value);
    const int code = write.Step();
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

// Empty both when everything is there and when the query failed, so the caller must look at *code
// before the name.
std::string MissingObject(sqlite3* db, int* code)
{
    SqliteStatement query(db, "SELECT 1 FROM sqlite_master WHERE name = ?1");
    for (const char* name : kRecordObjects) {
        query.Reset();
        query.Bind(1, std::string(name));
        *code = query.Step();
        if (*code == SQLITE_DONE) {
            *code = SQLITE_OK;
            return name;
        }
        if (*code != SQLITE_ROW)
            return {};
    }
    *code = SQLITE_OK;
    return {};
}

// A name of the record's folder no other process picks at the same time:
// the system's randomness, and the steady clock's ticks in case a runtime
// gives every process the same "random" numbers.
std::string TemporaryName(const std::string& path)
{
    std::random_device random;
    const auto ticks =
        static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    // The longest suffix is 5 + 16 + 1 + 16 = 38 characters and the terminator, which fits. Being
    // added to the path itself, it keeps the new file in the record's own folder.
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".new-%08x%08x-%llx", random(), random(), ticks);
    return path + suffix;
}

// Fields are padded with zeros, so names sort by time: 7:08:09 on 5 March 2031 gives
// 2031-03-05-070809. It has no colons, which Windows does not allow in file names.
std::string Stamp(const LocalTime& time)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d-%02d%02d%02d", time.date.year, time.date.month,
                  time.date.day, time.hour, time.minute, time.second);
    return text;
}

}  // namespace

UsageRecorder::UsageRecorder(std::string path, const UsageClock& clock, std::string bootIdentity)
    : path_(std::move(path)), clock_(clock), boot_(std::move(bootIdentity))
{
}

// Credits the reads that have waited since the last commit; they exist only in this process's
// memory.
UsageRecorder::~UsageRecorder()
{
    Commit();
}

// Only a file that is not a record is closed here. A pause leaves the connection as it is, so that
// totals can still be read where it is open.
void UsageRecorder::Fail(UsageState state, std::string reason)
{
    state_ = state;
    reason_ = std::move(reason);
    if (state == UsageState::NotARecord)
        db_.Close(false);
}

void UsageRecorder::Load()
{
    // Commit calls OpenRecord directly instead, because there the waiting reads must outlive the
    // reopening.
    pending_.Clear();
    OpenRecord();
}

// Goes from the least intrusive look to the most: the file is checked without a connection, then
// opened, its identity and version read through SQLite, and only then migrated and configured.
// Each early return has set state_ and reason_. pending_ is not touched, which Create and Commit
// rely on.
void UsageRecorder::OpenRecord()
{
    db_.Close();
    const RecordFileCheck check = CheckRecordFile(path_, UsageRecordVersion());
    switch (check.kind) {
    case RecordFileKind::Missing:
        state_ = UsageState::NoRecord;
        reason_.clear();
        return;
    case RecordFileKind::NotARecord:
        return Fail(UsageState::NotARecord, check.reason);
    case RecordFileKind::Unreadable:
        return Fail(UsageState::Paused, check.reason);
    case RecordFileKind::Candidate:
        break;
    }

    // What SQLite makes beside a database it opens (an empty log, the log's
    // index) goes again with a file found not to be a record.
    std::vector<std::string> madeBeside;
    for (const std::string& companion : CompanionFiles(path_))
        if (!PathExists(companion))
            madeBeside.push_back(companion);
    // Never SQLITE_OPEN_CREATE: a file gone since the look stays gone.
    int code = db_.Open(path_, SQLITE_OPEN_READWRITE);
    if (code != SQLITE_OK) {
        // The text comes from the failed handle, so it has to be taken before Close.
        const std::string line = SqliteFailureLine(path_, db_.get(), code);
        db_.Close();
        // The file can vanish between the check and the opening; that is a missing record, not a
        // failure.
        if (!PathExists(path_)) {
            state_ = UsageState::NoRecord;
            reason_.clear();
            return;
        }
        return Fail(UsageState::Paused, line);
    }
    sqlite3* db = db_.get();
    // Until the file is known to be a record, closing it must not fold its
    // write-ahead log into it: nothing may change a file that is not ours.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Fail closes the connection first, and only then are the companions removed. Those that were
    // there before the opening belong to the file and stay.
    auto notARecord = [this, &madeBeside](const std::string& what) {
        Fail(UsageState::NotARecord, path_ + ": " + what);
        for (const std::string& made : madeBeside)
            RemoveFile(made);
    };
    // Damage is lasting and rules the file out as a record; other failures, such as a lock or a
    // full disk, may pass and only pause recording. The line is made before Close, while the
    // handle still has its error.
    auto failed = [this, db, &notARecord](int failure) {
        if (IsDamage(failure))
            return notARecord(std::string("a damaged usage record: ") + sqlite3_errstr(failure));
        Fail(UsageState::Paused, SqliteFailureLine(path_, db, failure));
        db_.Close(false);
    };
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // SQLite may open a file it cannot write as read-only although READWRITE was asked for, and
    // reports success.
    const bool readOnly = sqlite3_db_readonly(db, "main") == 1;
    int64_t applicationId = 0;
    int64_t version = 0;
    bool found = false;
    code = ReadInteger(db, "PRAGMA application_id", {}, &applicationId, &found);
    if (code == SQLITE_OK)
        code = ReadInteger(db, "PRAGMA user_version", {}, &version, &found);
    if (code != SQLITE_OK)
        return failed(code);
    // The header said so; the write-ahead log may say otherwise.
    if (applicationId != kUsageRecordApplicationId)
        return notARecord("not a usage record: another program's SQLite database");
    if (version > UsageRecordVersion())
        return notARecord("a usage record of a newer version (" + std::to_string(version) +
                          ") than this program reads (" + std::to_string(UsageRecordVersion()) + ")");
    if (version < UsageRecordVersion()) {
        // An older record has to be migrated before use, and that needs writing.
        if (readOnly)
            return Fail(UsageState::Paused, path_ + ": " + WhyNotWritable(path_));
        std::string step;
        code = MigrateRecord(db, UsageRecordMigrations(), &step);
        if (code != SQLITE_OK)
            return failed(code);
    }
    // Looked for after the migration, so that an older record is judged by what it has become.
    const std::string missing = MissingObject(db, &code);
    if (code != SQLITE_OK)
        return failed(code);
    if (!missing.empty())
        return notARecord("a damaged usage record: it has no " + missing);

    if (!readOnly)
        db_.Exec("PRAGMA journal_mode = WAL");
    // A commit in the log is safe from a killed process; only a power cut
    // may lose the last ones, never the record. The log is folded in every
    // hundred pages (a few minutes of commits) and kept short, so that it
    // adds little to the record's size.
    db_.Exec("PRAGMA synchronous = NORMAL");
    db_.Exec("PRAGMA wal_autocheckpoint = 100");
    db_.Exec("PRAGMA journal_size_limit = 524288");
    int64_t recording = 0;
    code = ReadSetting(db, kSettingRecording, &recording, &found);
    if (code != SQLITE_OK)
        return failed(code);
    // The file is known to be a record now, so closing may fold the log in again.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    reason_.clear();
    state_ = recording ? UsageState::Recording : UsageState::Stopped;
    // A stopped record that cannot be written simply stays stopped. One that should be recording
    // is paused with its connection open, so its totals can still be shown.
    if (state_ == UsageState::Recording && readOnly) {
        const std::string why = WhyNotWritable(path_);
        Fail(UsageState::Paused, path_ + ": " + (why.empty() ? "cannot be written" : why));
    }
}

// sqlite3_db_readonly gives 0 only for a writable database; 1 is read-only and -1 means there is
// none by that name.
bool UsageRecorder::Writable()
{
    return db_.open() && sqlite3_db_readonly(db_.get(), "main") == 0;
}

// A paused record counts as started, since its reads are still being collected. A file that is not
// a record is refused here; StartAfresh moves it out of the way first.
bool UsageRecorder::Start(const CounterTable& current)
{
    switch (state_) {
    case UsageState::Recording:
    case UsageState::Paused:
        return true;
    case UsageState::NotARecord:
        return false;
    case UsageState::Stopped:
        return Resume(current);
    case UsageState::NoRecord:
        break;
    }
    return Create(current);
}

bool UsageRecorder::Create(const CounterTable& current)
{
    if (current.status != 0) {
        reason_ = path_ + ": not started: the interfaces' counters could not be read";
        return false;
    }
    std::string why = MakeRecordFolder(path_);
    if (!why.empty()) {
        reason_ = why;
        return false;
    }
    // The record is made whole under a name of its own and then given its
    // name, so that a file at the path is always a whole record: a process
    // killed meanwhile leaves no half-made one there.
    const std::string made = TemporaryName(path_);
    {
        // The connection lives in this block only, so that the file is closed before it is
        // renamed.
        SqliteConnection building;
        int code = building.Open(made, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        std::string step;
        if (code == SQLITE_OK)
            code = MigrateRecord(building.get(), UsageRecordMigrations(), &step);
        if (code == SQLITE_OK)
            code = building.Exec("BEGIN IMMEDIATE");
        if (code == SQLITE_OK)
            code = WriteSetting(building.get(), kSettingRecordedSince, clock_.NowMs());
        if (code == SQLITE_OK)
            code = WriteSetting(building.get(), kSettingRecording, 1);
        if (code == SQLITE_OK)
            code = pending_.WriteBaseline(building.get(), boot_, current);
        if (code == SQLITE_OK)
            code = building.Exec("COMMIT");
        // Written in place so far; the program's connections use the
        // write-ahead log from here on.
        if (code == SQLITE_OK)
            code = building.Exec("PRAGMA journal_mode = WAL");
        // Taken while the connection is still open, because the cleanup below closes it and its
        // error goes with it.
        const std::string line = SqliteFailureLine(path_, building.get(), code);
        // A full close folds the write-ahead log into the database, so that renaming this one file
        // moves the whole record.
        if (code == SQLITE_OK)
            code = building.Close();
        if (code != SQLITE_OK) {
            building.Close();
            RemoveRecordFiles(made);
            // WriteBaseline may already have noted counters as stored, in a file that has just
            // been removed.
            pending_.Clear();
            reason_ = line;
            return false;
        }
    }
    switch (RenameWithoutReplacing(made, path_, &why)) {
    case RenameOutcome::Renamed:
        break;
    case RenameOutcome::TargetExists:
        // Another process made one first: that one is the record.
        RemoveRecordFiles(made);
        // The baseline went into the discarded file; the other process's record has counters of
        // its own.
        pending_.Clear();
        break;
    case RenameOutcome::Failed:
        RemoveRecordFiles(made);
        pending_.Clear();
        reason_ = path_ + ": " + why;
        return false;
    }
    // Reads the state back from whichever file now has the name. After a rename of our own the
    // baseline in pending_ still matches it.
    OpenRecord();
    // The other process's record may have been stopped meanwhile; the user asked for a start, so
    // it is switched on.
    if (state_ == UsageState::Stopped)
        return Resume(current);
    return state_ == UsageState::Recording;
}

// The setting and the baseline go in together: a process that saw recording on with the old
// counters would credit the traffic of the pause. Stopped at 500 and resumed at 900, the record
// goes on from 900 and the 400 between are not counted.
bool UsageRecorder::Resume(const CounterTable& current)
{
    if (current.status != 0) {
        reason_ = path_ + ": not started: the interfaces' counters could not be read";
        return false;
    }
    int code = db_.Exec("BEGIN IMMEDIATE");
    if (code == SQLITE_OK)
        code = WriteSetting(db_.get(), kSettingRecording, 1);
    if (code == SQLITE_OK)
        code = pending_.WriteBaseline(db_.get(), boot_, current);
    if (code == SQLITE_OK)
        code = db_.Exec("COMMIT");
    if (code != SQLITE_OK) {
        // Before the ROLLBACK, which would replace the connection's error with its own result.
        reason_ = SqliteFailureLine(path_, db_.get(), code);
        db_.Exec("ROLLBACK");
        pending_.Clear();
        return false;
    }
    state_ = UsageState::Recording;
    reason_.clear();
    return true;
}

bool UsageRecorder::Stop()
{
    if (state_ != UsageState::Recording && state_ != UsageState::Paused)
        return true;
    // Credits what was read up to now, while the setting still allows it. It can also change
    // state_ or reopen the record, so both are looked at again below.
    Commit();
    // A record that has been deleted needs no stopping; without a connection there is nowhere to
    // write the setting, and the stop fails.
    if (!db_.open() || state_ == UsageState::NoRecord)
        return state_ == UsageState::NoRecord;
    const int code = WriteSetting(db_.get(), kSettingRecording, 0);
    if (code != SQLITE_OK) {
        reason_ = SqliteFailureLine(path_, db_.get(), code);
        return false;
    }
    // Commit may have left reads waiting, for instance behind another process's lock; they are
    // dropped with the stop.
    pending_.Clear();
    state_ = UsageState::Stopped;
    reason_.clear();
    return true;
}

bool UsageRecorder::DeleteRecord()
{
    // The file at the path may belong to another program, so it is not deleted.
    if (state_ == UsageState::NotARecord)
        return false;
    db_.Close();
    pending_.Clear();
    const std::string why = RemoveRecordFiles(path_);
    if (!why.empty()) {
        // Sets state_ and reason_ anew from what is left at the path, so the reason for the failed
        // removal is assigned after it.
        OpenRecord();
        reason_ = why;
        return false;
    }
    state_ = UsageState::NoRecord;
    reason_.clear();
    return true;
}

// Moves the foreign or damaged file aside under a time stamp and makes a new record in its place.
// *keptAs is set as soon as the file has moved, even if Create then fails, so the caller can still
// say where it went.
bool UsageRecorder::StartAfresh(const CounterTable& current, std::string* keptAs)
{
    if (state_ != UsageState::NotARecord)
        return false;
    db_.Close();
    std::string error;
    const std::string kept = MoveAside(path_, Stamp(clock_.LocalTimeOf(clock_.NowMs())), &error);
    if (kept.empty()) {
        reason_ = error;
        return false;
    }
    *keptAs = kept;
    state_ = UsageState::NoRecord;
    reason_.clear();
    return Create(current);
}

void UsageRecorder::Credit(const CounterTable& table)
{
    if ((state_ != UsageState::Recording && state_ != UsageState::Paused) || table.status != 0)
        return;
    // Noted while paused too, so that the bytes are credited under their own days once the record
    // can be written again.
    pending_.Note(table, DateText(clock_.Today()));
    if (committedOnce_ && table.readMs - lastCommitMs_ < kUsageCommitIntervalMs)
        return;
    // Set before the outcome is known: a failed commit also waits a whole interval before the next
    // try, rather than repeating with every read.
    committedOnce_ = true;
    lastCommitMs_ = table.readMs;
    Commit();
}

// True also when there was nothing to do or the record is gone or stopped; false means the record
// cannot be used for now. The destructor and Stop call it without waiting for the interval.
bool UsageRecorder::Commit()
{
    if (state_ != UsageState::Recording && state_ != UsageState::Paused)
        return true;
    // Deleted by another process (the user's choice there): no record here
    // either.
    if (!PathExists(path_)) {
        db_.Close(false);
        pending_.Clear();
        state_ = UsageState::NoRecord;
        reason_.clear();
        return true;
    }
    // A closed or read-only connection is opened anew at each commit, which is how a pause ends
    // once the file can be written.
    if (!Writable()) {
        OpenRecord();
        if (state_ == UsageState::Stopped) {
            pending_.Clear();
            return true;
        }
        // Still paused, missing or not a record: the reads stay in pending_.
        if (state_ != UsageState::Recording)
            return false;
    }
    int code = SQLITE_OK;
    switch (pending_.Commit(db_.get(), boot_, &code)) {
    case CommitOutcome::Written:
    case CommitOutcome::NothingToWrite:
        // A commit that went through also ends a pause and its message.
        state_ = UsageState::Recording;
        reason_.clear();
        return true;
    case CommitOutcome::Stopped:
        state_ = UsageState::Stopped;
        reason_.clear();
        return true;
    case CommitOutcome::Failed:
        break;
    }
    // Another process holding the record longer than the wait: its turn.
    if ((code & 0xff) == SQLITE_BUSY)
        return true;
    // The same division as in OpenRecord: damage closes the file for good, anything else pauses
    // with the reads kept for the next interval.
    if (IsDamage(code))
        Fail(UsageState::NotARecord, path_ + ": a damaged usage record: " + sqlite3_errstr(code));
    else
        Fail(UsageState::Paused, SqliteFailureLine(path_, db_.get(), code));
    return false;
}

// Turns a code into the result of a read or a setting. Success leaves reason_ alone, so the
// explanation of a pause survives it, and a failure does not change state_.
bool UsageRecorder::Query(int code)
{
    if (code == SQLITE_OK)
        return true;
    reason_ = SqliteFailureLine(path_, db_.get(), code);
    return false;
}

bool UsageRecorder::Interfaces(std::vector<UsageInterface>* interfaces)
{
    interfaces->clear();
    // Without a connection the list is empty and the call succeeds: having no record is not an
    // error.
    return !db_.open() || Query(ReadRecordInterfaces(db_.get(), interfaces));
}

bool UsageRecorder::Summary(const UsageSelection& selection, UsageSummary* summary)
{
    const LocalDate today = clock_.Today();
    if (!db_.open()) {
        *summary = UsageSummary{};
        // Without a connection only the date is filled in; the totals are zero.
        summary->date = today;
        return true;
    }
    return Query(ReadUsageSummary(db_.get(), selection, today, MonthStartDay(), summary));
}

int UsageRecorder::MonthStartDay()
{
    int64_t day = kFirstMonthStartDay;
    bool found = false;
    // A missing, unreadable or out-of-range value falls back to the first allowed day. The range
    // is tested on the 64-bit value, before it is narrowed to int.
    if (db_.open() && ReadSetting(db_.get(), kSettingMonthStartDay, &day, &found) == SQLITE_OK && found &&
        day >= kFirstMonthStartDay && day <= kLastMonthStartDay)
        return static_cast<int>(day);
    return kFirstMonthStartDay;
}

// Kept in the record itself, so other processes using the same file see it too; it needs an open
// record but not one that is recording.
bool UsageRecorder::SetMonthStartDay(int day)
{
    if (day < kFirstMonthStartDay || day > kLastMonthStartDay) {
        reason_ = "months start on a day from " + std::to_string(kFirstMonthStartDay) + " to " +
                  std::to_string(kLastMonthStartDay) + ", not " + std::to_string(day);
        return false;
    }
    if (!db_.open()) {
        reason_ = path_ + ": no record to keep the setting in";
        return false;
    }
    return Query(WriteSetting(db_.get(), kSettingMonthStartDay, day));
}

// Empty without a record, without the setting, or after a failed read, of which only the last sets
// reason_. The stored instant is shown in the time zone of now, not of when recording began.
std::optional<LocalTime> UsageRecorder::RecordedSince()
{
    int64_t since = 0;
    bool found = false;
    if (!db_.open() || !Query(ReadSetting(db_.get(), kSettingRecordedSince, &since, &found)) || !found)
        return std::nullopt;
    return clock_.LocalTimeOf(since);
}
