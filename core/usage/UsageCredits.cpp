/*
 * Turns readings of interface counters into daily byte totals. Note queues the reads that may
 * matter in tracked_; Commit opens a transaction, looks whether recording is still on, and lets
 * Credit work out each read's growth against the counters the record holds. Credit writes those
 * counters and the totals in that one transaction, so that neither is stored without the other.
 * WriteBaseline starts the reckoning from given counters instead. tracked_ also remembers what the
 * record holds, which lets Note skip idle interfaces; that memory holds good only if the
 * transaction it came from was kept.
 */
#include "core/usage/UsageCredits.h"

#include <climits>
#include <tuple>
#include <utility>

#include "core/usage/RecordSchema.h"
#include "core/usage/Sqlite.h"

namespace {

struct Growth {
    uint64_t received = 0;
    uint64_t sent = 0;
    bool loopback = false;
};

// The bytes a counter carried from `before` to `now`: a counter that went
// down was restarted, and counted from 0 since.
uint64_t GrowthOf(uint64_t before, uint64_t now)
{
    // From 900 to 1000 gives 100; from 900 to 40 gives 40, where a plain unsigned subtraction
    // would wrap round to a huge number.
    return now >= before ? now - before : now;
}

// Folds both of sqlite3_step's successes into SQLITE_OK, so that callers have one value to compare
// with.
int Done(int code)
{
    return code == SQLITE_DONE || code == SQLITE_ROW ? SQLITE_OK : code;
}

// A record without the setting counts as off. *on is false after a failure too, so the code has to
// be looked at before it.
int RecordingIsOn(sqlite3* db, bool* on)
{
    SqliteStatement query(db, "SELECT value FROM setting WHERE name = ?1");
    query.Bind(1, std::string(kSettingRecording));
    const int code = query.Step();
    *on = code == SQLITE_ROW && query.Int64(0) != 0;
    return Done(code);
}

// Adds a day's bytes to an interface's total, making its row (and the
// interface's) with the first bytes.
class DayCredit {
public:
    explicit DayCredit(sqlite3* db)
        // The interface's loopback flag follows what the system says of it.
        : addInterface_(db,
                        "INSERT INTO interface(name, loopback) VALUES (?1, ?2) "
                        "ON CONFLICT(name) DO UPDATE SET loopback = excluded.loopback "
                        "WHERE loopback <> excluded.loopback"),
          add_(db,
               "INSERT INTO day_total(day, interface, received, sent) "
               "SELECT ?1, id, ?3, ?4 FROM interface WHERE name = ?2 "
               "ON CONFLICT(day, interface) DO UPDATE SET "
               "received = received + excluded.received, sent = sent + excluded.sent")
    {
    }

    // The interface's row has to come first: the second statement takes its id from there, and
    // without a row it would insert nothing and still report success.
    int Add(const std::string& day, const std::string& name, const Growth& growth)
    {
        addInterface_.Reset();
        addInterface_.Bind(1, name).Bind(2, int64_t{growth.loopback});
        const int code = Done(addInterface_.Step());
        if (code != SQLITE_OK)
            return code;
        add_.Reset();
        add_.Bind(1, day).Bind(2, name).BindUnsigned(3, growth.received).BindUnsigned(4, growth.sent);
        return Done(add_.Step());
    }

private:
    SqliteStatement addInterface_;
    SqliteStatement add_;
};

}  // namespace

// Orders by identity first, then by name, so one interface under two names makes two separate
// keys.
bool CreditKey::operator<(const CreditKey& other) const
{
    return std::tie(systemId, name) < std::tie(other.systemId, other.name);
}

void PendingCredits::Note(const CounterTable& table, const std::string& day)
{
    // A failed read says nothing about which interfaces exist, so the seen marks and the waiting
    // reads stay as they were.
    if (table.status != 0)
        return;
    // Every mark is cleared and then set again by the table's rows; what stays unmarked has gone
    // from the system.
    for (auto& entry : tracked_)
        entry.second.seen = false;
    for (uint32_t i = 0; i < table.count; ++i) {
        const CounterRow& row = table.rows[i];
        if (row.Name().empty())
            continue;
        Tracked& tracked = tracked_[CreditKey{row.id, std::string(row.Name())}];
        tracked.seen = true;
        tracked.loopback = row.type == kLoopbackIfType;
        const Read read{table.readMs, day, row.inOctets, row.outOctets};
        if (!tracked.reads.empty()) {
            Read& last = tracked.reads.back();
            // Unmoved counters add nothing to any day, even when the date has changed since.
            if (last.received == read.received && last.sent == read.sent)
                continue;
            // Growth along counters that only went up adds up: a read of
            // the same day stands for the one before it.
            if (last.day == read.day && read.received >= last.received && read.sent >= last.sent) {
                // With 100, 150 and 180 read on one day, only 180 stays, and its growth from 0 is
                // the same 180. A fall to 20 is queued as a read of its own, so that the sum
                // becomes 180 + 20 = 200. The first growth on a new day is queued too, which keeps
                // the days apart.
                last = read;
                continue;
            }
        } else if (tracked.known ? tracked.knownReceived == read.received && tracked.knownSent == read.sent
                                 : read.received == 0 && read.sent == 0) {
            // Nothing moved; an interface the record has not seen counts
            // from 0 anyway.
            continue;
        }
        tracked.reads.push_back(read);
    }
    // An interface that has gone is dropped only when nothing of it waits; otherwise its last
    // bytes would be lost before the next commit.
    for (auto it = tracked_.begin(); it != tracked_.end();) {
        if (!it->second.seen && it->second.reads.empty())
            it = tracked_.erase(it);
        else
            ++it;
    }
}

bool PendingCredits::HasReads() const
{
    for (const auto& entry : tracked_)
        if (!entry.second.reads.empty())
            return true;
    return false;
}

void PendingCredits::Clear()
{
    tracked_.clear();
}

// The table's status is not looked at here, so the caller must pass a successful read. tracked_ is
// filled before the caller commits: if the transaction is then given up, the caller has to call
// Clear, or Note would compare with counters the record does not hold.
int PendingCredits::WriteBaseline(sqlite3* db, const std::string& boot, const CounterTable& table)
{
    int code = sqlite3_exec(db, "DELETE FROM counted", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK)
        return code;
    // Reads still waiting are from before the new starting point and must not be credited on top
    // of it.
    tracked_.clear();
    SqliteStatement insert(db,
                           "INSERT OR REPLACE INTO counted(boot, system_id, name, received, sent, read_ms) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    for (uint32_t i = 0; i < table.count; ++i) {
        const CounterRow& row = table.rows[i];
        if (row.Name().empty())
            continue;
        Tracked& tracked = tracked_[CreditKey{row.id, std::string(row.Name())}];
        tracked.seen = true;
        tracked.loopback = row.type == kLoopbackIfType;
        // Known at once, so the next read of an interface that stays idle is not even queued.
        tracked.known = true;
        tracked.knownReceived = row.inOctets;
        tracked.knownSent = row.outOctets;
        if (row.inOctets == 0 && row.outOctets == 0)
            continue;  // counts from 0 without a row
        insert.Reset();
        insert.Bind(1, boot)
            .BindUnsigned(2, row.id)
            .Bind(3, std::string(row.Name()))
            .BindUnsigned(4, row.inOctets)
            .BindUnsigned(5, row.outOctets)
            .Bind(6, table.readMs);
        code = Done(insert.Step());
        if (code != SQLITE_OK) {
            // A half-filled map would claim counters for a transaction the caller is about to
            // undo.
            tracked_.clear();
            return code;
        }
    }
    return SQLITE_OK;
}

// The write lock is taken before the setting is read, so no other process can switch recording off
// between that look and the commit. The waiting reads are given up only after a success or when
// recording is off.
CommitOutcome PendingCredits::Commit(sqlite3* db, const std::string& boot, int* code)
{
    *code = SQLITE_OK;
    if (!HasReads())
        return CommitOutcome::NothingToWrite;
    *code = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (*code != SQLITE_OK)
        return CommitOutcome::Failed;
    bool on = false;
    *code = RecordingIsOn(db, &on);
    if (*code == SQLITE_OK && !on) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        Clear();
        return CommitOutcome::Stopped;
    }
    bool wrote = false;
    if (*code == SQLITE_OK)
        *code = Credit(db, boot, &wrote);
    // Nothing changed, for instance because another process had already credited these reads: the
    // lock is released without a write, and the reads are cleared below as done.
    if (*code == SQLITE_OK && !wrote) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    } else if (*code == SQLITE_OK) {
        *code = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    if (*code != SQLITE_OK) {
        // What Credit learnt of the record is of a transaction that did not
        // happen: the reads stay, and are credited again from the record.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        // With known unset, Note queues any nonzero read of an interface that has none waiting,
        // and the next Credit finds the true counters in the record.
        for (auto& entry : tracked_)
            entry.second.known = false;
        return CommitOutcome::Failed;
    }
    for (auto it = tracked_.begin(); it != tracked_.end();) {
        it->second.reads.clear();
        // Its last reads are now credited, so an interface that has gone need not be tracked any
        // longer.
        if (!it->second.seen)
            it = tracked_.erase(it);
        else
            ++it;
    }
    return wrote ? CommitOutcome::Written : CommitOutcome::NothingToWrite;
}

// Runs inside Commit's transaction and leaves undoing a failure to it. It finds the last credited
// counters of each interface, walks the waiting reads forward from them, stores the new counters,
// and last adds the growth gathered by day and name. *wrote turns true with the first change to
// the record.
int PendingCredits::Credit(sqlite3* db, const std::string& boot, bool* wrote)
{
    // The first commit of a boot: what the record held of earlier boots'
    // counters is of no further use.
    {
        SqliteStatement ofThisBoot(db, "SELECT 1 FROM counted WHERE boot = ?1 LIMIT 1");
        ofThisBoot.Bind(1, boot);
        int code = ofThisBoot.Step();
        // No row of this boot yet. Later commits usually find one and skip the deletion.
        if (code == SQLITE_DONE) {
            SqliteStatement forget(db, "DELETE FROM counted WHERE boot <> ?1");
            forget.Bind(1, boot);
            code = Done(forget.Step());
            if (code != SQLITE_OK)
                return code;
            *wrote = *wrote || sqlite3_changes(db) > 0;
        } else if (code != SQLITE_ROW) {
            return code;
        }
    }

    SqliteStatement find(db,
                         "SELECT received, sent, read_ms FROM counted "
                         "WHERE boot = ?1 AND system_id = ?2 AND name = ?3");
    // The same interface under another name: renamed within the boot.
    SqliteStatement findRenamed(db,
                                "SELECT name, received, sent, read_ms FROM counted "
                                "WHERE boot = ?1 AND system_id = ?2 AND name <> ?3 "
                                "ORDER BY read_ms DESC LIMIT 1");
    SqliteStatement forgetName(db, "DELETE FROM counted WHERE boot = ?1 AND system_id = ?2 AND name = ?3");
    SqliteStatement store(db,
                          "INSERT OR REPLACE INTO counted(boot, system_id, name, received, sent, read_ms) "
                          "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    // Gathered over all interfaces first, so that two identities sharing a name on one day end in
    // a single addition to that name's total.
    std::map<std::pair<std::string, std::string>, Growth> growth;  // by day and name
    std::map<CreditKey, std::pair<uint64_t, uint64_t>> credited;

    for (auto& [key, tracked] : tracked_) {
        if (tracked.reads.empty())
            continue;
        uint64_t received = 0;
        uint64_t sent = 0;
        // Lower than any real read time, so that without a stored row every waiting read counts,
        // starting from counters of 0.
        int64_t creditedUpTo = INT64_MIN;
        bool renamed = false;
        find.Reset();
        find.Bind(1, boot).BindUnsigned(2, key.systemId).Bind(3, key.name);
        int code = find.Step();
        if (code == SQLITE_ROW) {
            received = find.Unsigned(0);
            sent = find.Unsigned(1);
            creditedUpTo = find.Int64(2);
        } else if (code == SQLITE_DONE) {
            findRenamed.Reset();
            findRenamed.Bind(1, boot).BindUnsigned(2, key.systemId).Bind(3, key.name);
            code = findRenamed.Step();
            if (code == SQLITE_ROW) {
                received = findRenamed.Unsigned(1);
                sent = findRenamed.Unsigned(2);
                creditedUpTo = findRenamed.Int64(3);
                // The counters move to the new name: the old row goes, so that it cannot serve as
                // a starting point a second time. With 500 credited under the old name and 700
                // read under the new one, the new name gets 200, not 700.
                forgetName.Reset();
                forgetName.Bind(1, boot).BindUnsigned(2, key.systemId).Bind(3, findRenamed.Text(0));
                code = Done(forgetName.Step());
                renamed = true;
            }
            code = Done(code);
        }
        if (Done(code) != SQLITE_OK)
            return code;

        const uint64_t receivedBefore = received;
        const uint64_t sentBefore = sent;
        // Say the record holds 1000 from time 50, and 1200 at time 60 on Monday and 300 at time 70
        // on Tuesday are waiting. Monday gets 200, Tuesday 300 because the counter restarted, and
        // 300 at time 70 is stored. Had another process credited time 60 already, only Tuesday's
        // 300 would be added.
        for (const Read& read : tracked.reads) {
            if (read.readMs <= creditedUpTo)
                continue;  // a later read is credited already
            Growth& day = growth[{read.day, key.name}];
            day.received += GrowthOf(received, read.received);
            day.sent += GrowthOf(sent, read.sent);
            day.loopback = tracked.loopback;
            received = read.received;
            sent = read.sent;
            creditedUpTo = read.readMs;
        }
        credited[key] = {received, sent};
        // A renamed interface is stored even with unmoved counters: its old row has just been
        // deleted, and without a new one its whole count would be credited again from 0.
        if (!renamed && received == receivedBefore && sent == sentBefore)
            continue;
        store.Reset();
        store.Bind(1, boot)
            .BindUnsigned(2, key.systemId)
            .Bind(3, key.name)
            .BindUnsigned(4, received)
            .BindUnsigned(5, sent)
            .Bind(6, creditedUpTo);
        code = Done(store.Step());
        if (code != SQLITE_OK)
            return code;
        *wrote = true;
    }

    DayCredit credit(db);
    for (const auto& [dayAndName, bytes] : growth) {
        // Reads newer than the record's but with the same counters leave an empty entry, which
        // must not make a row for the day.
        if (bytes.received == 0 && bytes.sent == 0)
            continue;
        const int code = credit.Add(dayAndName.first, dayAndName.second, bytes);
        if (code != SQLITE_OK)
            return code;
        *wrote = true;
    }
    // Left until every statement has succeeded, so that an early return above changes nothing in
    // tracked_.
    for (const auto& [key, counters] : credited) {
        Tracked& tracked = tracked_[key];
        tracked.known = true;
        tracked.knownReceived = counters.first;
        tracked.knownSent = counters.second;
    }
    return SQLITE_OK;
}
