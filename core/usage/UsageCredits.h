// Counting each byte once: what one process has read of every interface's
// counters since it last wrote to the record, and the one transaction that
// credits it.
//
// The record holds, for each interface of each boot, the counters it last
// credited and the steady clock's time of the read they came from. A
// commit credits each read newer than that: its growth since the counters
// before it, or, for a counter that went down (the interface restarted
// it), its whole value. All processes of a boot read the same counters and
// the same steady clock, so a process that finds a later read credited by
// another skips its own older ones: two processes recording at once count
// every byte once. An interface the record has not seen in this boot has
// counted from 0.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/counters/CounterTable.h"

// An interface as one boot knows it: the system's identity of it (Linux
// the ifindex, Windows the LUID) and the name it is recorded under.
struct CreditKey {
    uint64_t systemId = 0;
    std::string name;

    bool operator<(const CreditKey& other) const;
};

enum class CommitOutcome {
    Written,         // one transaction credited the reads
    NothingToWrite,  // no counter had moved: nothing was written
    Stopped,         // the record says recording is off: the reads are dropped
    Failed,          // nothing was written; the reads are kept for the next try
};

class PendingCredits {
public:
    // Notes one successful read, dated `day` ("YYYY-MM-DD", the local date
    // it was taken on). A read of an interface that shows nothing moved
    // since its last is left out, and so is a row without a name.
    void Note(const CounterTable& table, const std::string& day);

    // Whether any read waits to be credited.
    bool HasReads() const;

    // Makes the record start from the counters of `table` in this boot: its
    // interfaces' counters become the last credited, nothing of them
    // counted; counters the record held of any boot are dropped. Runs
    // within the caller's transaction.
    int WriteBaseline(sqlite3* db, const std::string& boot, const CounterTable& table);

    // Credits every waiting read in one transaction (BEGIN IMMEDIATE, so
    // that a second process waits its turn). On Failed, *code is SQLite's.
    CommitOutcome Commit(sqlite3* db, const std::string& boot, int* code);

    // Forgets the waiting reads and what the record was known to hold.
    void Clear();

private:
    struct Read {
        int64_t readMs = 0;
        std::string day;
        uint64_t received = 0;
        uint64_t sent = 0;
    };
    struct Tracked {
        bool loopback = false;
        bool seen = false;  // in the last read noted
        // The counters the record holds, as this process last wrote or
        // found them: a read that equals them has nothing to credit.
        bool known = false;
        uint64_t knownReceived = 0;
        uint64_t knownSent = 0;
        std::vector<Read> reads;  // oldest first
    };

    int Credit(sqlite3* db, const std::string& boot, bool* wrote);

    std::map<CreditKey, Tracked> tracked_;
};
