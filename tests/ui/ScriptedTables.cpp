/*
 * Builds interface tables from short lists of fields and hands them to whoever reads through the
 * fetchers. Each interface read takes the next queued table, and the last one repeats once the
 * queue is empty. The counter fetcher follows the table read last, unless rows of its own have
 * been set. The fetchers hold a pointer to their ScriptedTables object, which therefore has to
 * outlive them. Two traffic sources at the end compute counters that change from step to step.
 */
#include "ScriptedTables.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

MIB_IFROW Row(const RowFields& fields)
{
    MIB_IFROW row{};
    row.dwIndex = fields.index;
    row.dwType = 6;
    row.dwMtu = 1500;
    row.dwOperStatus = 1;
    row.dwInOctets = fields.inOctets;
    row.dwOutOctets = fields.outOctets;
    // A long description is cut to leave one byte for the terminator, which the zeroed row already
    // contains. The stored length counts it too: "eth0" gives 5.
    const size_t length = std::min(std::strlen(fields.descr), sizeof row.bDescr - 1);
    std::memcpy(row.bDescr, fields.descr, length);
    row.dwDescrLen = static_cast<uint32_t>(length + 1);
    return row;
}

IfTableSnapshot Table(std::initializer_list<RowFields> rows)
{
    IfTableSnapshot table;
    if (rows.size() > kIfTableCapacity)
        throw std::length_error("a table holds at most 8 rows");
    for (const RowFields& fields : rows)
        table.buffer.table[table.buffer.dwNumEntries++] = Row(fields);
    return table;
}

IfTableSnapshot TableOf(int interfaces)
{
    static const char* const names[] = {"lo", "eth0", "eth1", "eth2", "wlan0", "wlan1", "br0", "tun0"};
    if (interfaces < 0 || interfaces > static_cast<int>(kIfTableCapacity))
        throw std::length_error("a table holds 0 to 8 rows");
    IfTableSnapshot table = Table({});
    // Counters grow with the position: the third row is eth1 with index 3, 300 in and 150 out.
    for (int i = 0; i < interfaces; ++i)
        table.buffer.table[i] = Row({static_cast<uint32_t>(i + 1), names[i], 100u * (i + 1), 50u * (i + 1)});
    table.buffer.dwNumEntries = static_cast<uint32_t>(interfaces);
    return table;
}

IfTableSnapshot FailedRead()
{
    IfTableSnapshot table;
    table.status = 50;  // the platform's "not supported"
    return table;
}

void FillCounters(const IfTableSnapshot& table, int64_t readMs, CounterTable& counters)
{
    counters.Clear();
    counters.readMs = readMs;
    counters.status = table.status;
    for (uint32_t r = 0; r < table.count(); ++r) {
        const MIB_IFROW& row = table.row(r);
        CounterRow& listed = *counters.Add();
        listed.id = listed.index = row.dwIndex;
        SetCounterText(listed.name, reinterpret_cast<const char*>(row.bDescr));
        listed.inOctets = row.dwInOctets;
        listed.outOctets = row.dwOutOctets;
        listed.operStatus = 1;
    }
}

ScriptedTables::ScriptedTables(std::initializer_list<IfTableSnapshot> tables) : queued_(tables) {}

void ScriptedTables::Queue(const IfTableSnapshot& table)
{
    queued_.push_back(table);
}

IfTableFetcher ScriptedTables::Fetcher()
{
    return [this](bool sortByIndex) { return Next(sortByIndex); };
}

CounterFetcher ScriptedTables::Counters(std::function<int64_t()> clock)
{
    return [this, clock = std::move(clock)](CounterTable& counters) {
        // Uses the table read last without taking one from the queue, so both kinds of read
        // describe the same moment of the script.
        FillCounters(last_, clock(), counters);
        if (!counterRows_ || counters.status != 0)
            return;
        // The rows copied from the table make way for the ones that were set, while its time and
        // status stay.
        counters.count = counters.total = 0;
        for (const CounterFields& fields : *counterRows_) {
            // Add gives null when it has no row to offer; that entry is then left out.
            if (CounterRow* row = counters.Add()) {
                row->id = row->index = fields.index;
                SetCounterText(row->name, fields.name);
                row->inOctets = fields.inOctets;
                row->outOctets = fields.outOctets;
                row->operStatus = 1;
            }
        }
    };
}

IfTableSnapshot ScriptedTables::Next(bool sortByIndex)
{
    sortFlags_.push_back(sortByIndex);
    if (!queued_.empty()) {
        last_ = queued_.front();
        queued_.pop_front();
    }
    return last_;
}

IfTableSnapshot SwayingTraffic::Next()
{
    // The first call returns the starting counters. After that the steps repeat every seven calls:
    // the second call adds 400 * 1 + 100 = 500 in and 90 * 4 + 50 = 410 out.
    if (second_ > 0) {
        in_ += 400 * (second_ % 7) + 100;
        out_ += 90 * ((second_ + 3) % 7) + 50;
    }
    ++second_;
    return Table({{2, "eth0", in_, out_}});
}

TenInterfacesTraffic::TenInterfacesTraffic(ScriptedTables& tables) : tables_(tables)
{
    for (uint32_t i = 0; i < 10; ++i)
        rows_.push_back({i + 1, i == 0 ? "lo" : "veth" + std::to_string(i), 0, 0});
    tables_.SetCounters(rows_);
}

void TenInterfacesTraffic::Advance(int64_t afterMs, bool present)
{
    sendingMs_ += afterMs;
    // Worked out from the whole sending time in steps of 10 ms, so the remainders of short
    // advances are not lost: 25 ms give 20000, and 5 ms more give 30000.
    rows_.back().inOctets = static_cast<uint64_t>(sendingMs_ / 10 * 10000);
    // The last row is removed from a copy only, so its counter goes on growing while it is absent.
    std::vector<CounterFields> read = rows_;
    if (!present)
        read.pop_back();
    tables_.SetCounters(std::move(read));
}

void TenInterfacesTraffic::MakeAgain()
{
    // The interface returns under a new index, 10 + 40 = 50 the first time, with its counters at
    // zero. Readers see it from the next Advance on, which passes the rows to the tables.
    rows_.back() = {rows_.back().index + 40, kTenth, 0, 0};
    sendingMs_ = 0;
}
