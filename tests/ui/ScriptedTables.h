// Interface tables handed to the window one read at a time.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/counters/CounterTable.h"
#include "core/table/IfTableSnapshot.h"

struct RowFields {
    uint32_t index;
    const char* descr;
    uint32_t inOctets;
    uint32_t outOctets;
};

MIB_IFROW Row(const RowFields& fields);
IfTableSnapshot Table(std::initializer_list<RowFields> rows);
// `interfaces` rows, indexes 1 up, with traffic of their own.
IfTableSnapshot TableOf(int interfaces);
IfTableSnapshot FailedRead();
// One interface as the traffic graph's counters show it: more than the
// table's eight, and counters past 32 bits.
struct CounterFields {
    uint32_t index;
    std::string name;
    uint64_t inOctets;
    uint64_t outOctets;
};

// The counters of a table's rows, as the traffic graph reads them, at readMs.
void FillCounters(const IfTableSnapshot& table, int64_t readMs, CounterTable& counters);

// eth0 (index 2) with rates going up and down each second, the highest
// every 7 s: a graph's scale holds as time goes on.
class SwayingTraffic {
public:
    // The table a second after the last one (the first: counters 0).
    IfTableSnapshot Next();

private:
    uint32_t second_ = 0;
    uint32_t in_ = 0;
    uint32_t out_ = 0;
};

class ScriptedTables;

// Ten interfaces as the traffic graph's counters show them ("lo", then
// "veth1" to "veth9"), the tenth receiving 1 MB/s as a system counts it: a
// 10 kB packet each 10 ms, so reads a few ms apart see 0 or 10 kB.
class TenInterfacesTraffic {
public:
    explicit TenInterfacesTraffic(ScriptedTables& tables);
    static constexpr const char* kTenth = "veth9";
    // `afterMs` more of the tenth's traffic, which the next read finds, or
    // not when it is missing.
    void Advance(int64_t afterMs, bool present = true);
    // The tenth made again: another index, its counters from 0.
    void MakeAgain();

private:
    ScriptedTables& tables_;
    std::vector<CounterFields> rows_;
    int64_t sendingMs_ = 0;
};

// Hands out the queued tables in order, then the last one again; records
// the sort flag of every read.
class ScriptedTables {
public:
    explicit ScriptedTables(std::initializer_list<IfTableSnapshot> tables = {});

    void Queue(const IfTableSnapshot& table);
    IfTableFetcher Fetcher();
    // Every interface's counters as the traffic graph reads them: the rows
    // of the table handed out last, their counters as they are, read at
    // the time `clock` says.
    CounterFetcher Counters(std::function<int64_t()> clock);
    // From now on the counters read are these rows, not the table's.
    void SetCounters(std::vector<CounterFields> rows) { counterRows_ = std::move(rows); }

    size_t Reads() const { return sortFlags_.size(); }
    const std::vector<bool>& SortFlags() const { return sortFlags_; }

private:
    IfTableSnapshot Next(bool sortByIndex);

    std::deque<IfTableSnapshot> queued_;
    IfTableSnapshot last_;
    std::optional<std::vector<CounterFields>> counterRows_;
    std::vector<bool> sortFlags_;
};
