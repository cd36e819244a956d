// The usage record of this computer's traffic, as the program keeps it: off
// until the user turns it on, kept in one SQLite file (UsageSystem.h says
// where), counting every byte the interfaces' 64-bit counters carried once,
// across restarts of the program and of the machine.
//
// The program hands it every counter read (Credit); it writes at most once
// every kUsageCommitIntervalMs of the reads' steady clock, only when a
// counter moved, and at Commit (the program calls it as it exits). While
// the file cannot be written the record is Paused and says why; the reads
// wait in memory, and are credited from the last committed counters once
// it can. A file that is not a record is never changed or deleted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/counters/CounterTable.h"
#include "core/usage/Sqlite.h"
#include "core/usage/UsageClock.h"
#include "core/usage/UsageCredits.h"
#include "core/usage/UsageQueries.h"

enum class UsageState {
    NoRecord,    // no file at the path: nothing is kept and nothing was created
    Stopped,     // a record, with recording turned off in it
    Recording,   // a record, counting
    Paused,      // recording, but the record cannot be written now: Reason() says why
    NotARecord,  // the file at the path is not a record this program can use: Reason() says why
};

// A commit at least this often while counters move, and none more often.
constexpr int64_t kUsageCommitIntervalMs = 10000;

class UsageRecorder {
public:
    // Touches no file: Load looks at the path. `bootIdentity` tells this boot
    // from the others (ThisBootIdentity, UsageSystem.h).
    UsageRecorder(std::string path, const UsageClock& clock, std::string bootIdentity);
    // Commits what waits.
    ~UsageRecorder();
    UsageRecorder(const UsageRecorder&) = delete;
    UsageRecorder& operator=(const UsageRecorder&) = delete;

    // Looks at the path: no file is NoRecord, and nothing is created; a
    // record is opened, Recording or Stopped as it says.
    void Load();

    UsageState State() const { return state_; }
    // The line that says what is wrong: why the record is Paused or not a
    // record, or why the last operation failed. Empty when nothing is.
    const std::string& Reason() const { return reason_; }
    const std::string& Path() const { return path_; }

    // The user turns recording on. Without a record, one is made that starts
    // from the counters of `current` (a successful read): nothing before
    // them is counted, and "recorded since" is now. A Stopped record starts
    // again from them the same way. False, with Reason() set, when it could
    // not; a file that is not a record stays as it is.
    bool Start(const CounterTable& current);
    // The user turns recording off: what waits is committed, and the record
    // kept, saying it is off.
    bool Stop();
    // Removes the record and the files SQLite keeps beside it. Never removes
    // a file that is not a record.
    bool DeleteRecord();
    // For a file that is not a record: moves it (and SQLite's files beside
    // it) to a free name in the same folder, *keptAs, and starts a new
    // record as Start does.
    bool StartAfresh(const CounterTable& current, std::string* keptAs);

    // One counter read of every interface; dated by the clock's local date
    // now. Commits when the last commit is kUsageCommitIntervalMs of the
    // reads' steady clock behind. A failed read is left out.
    void Credit(const CounterTable& table);
    // Writes what waits now, in one transaction; nothing when no counter
    // moved. False, with Reason() set, when the record could not be written.
    bool Commit();

    // What the record holds (nothing without one). A failed query returns
    // false and says why in Reason().
    bool Interfaces(std::vector<UsageInterface>* interfaces);
    // The totals of `selection` as of the clock's today.
    bool Summary(const UsageSelection& selection, UsageSummary* summary);
    // The day months start on, 1 to 28; 1 without a record.
    int MonthStartDay();
    // False, with Reason() set, for a day out of 1 to 28 or a record that
    // cannot be written.
    bool SetMonthStartDay(int day);
    // When the record began, in local time; none without a record.
    std::optional<LocalTime> RecordedSince();

private:
    void OpenRecord();
    bool Create(const CounterTable& current);
    bool Resume(const CounterTable& current);
    bool Writable();
    void Fail(UsageState state, std::string reason);
    bool Query(int code);

    const std::string path_;
    const UsageClock& clock_;
    const std::string boot_;
    SqliteConnection db_;
    PendingCredits pending_;
    UsageState state_ = UsageState::NoRecord;
    std::string reason_;
    bool committedOnce_ = false;
    int64_t lastCommitMs_ = 0;  // the steady time of the read the last commit followed
};
