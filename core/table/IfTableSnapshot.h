// One read of the system's interface table, in a buffer of fixed size, through
// the platform's table call (GetIfTable.h).
#pragma once

#include <cstdint>
#include <functional>

#include "core/table/GetIfTable.h"

// A table of this many bytes has about 78,000 rows: a size asked for beyond
// it is taken as a fault of the call, not allocated.
constexpr uint32_t kMaxIfTableBytes = 64u * 1024 * 1024;
// The first call and at most two more with the sizes it asks for.
constexpr int kMaxIfTableCalls = 3;

struct IfTableSnapshot {
    uint32_t status = kNoError;  // system error code of the read; 0 is success
    MIB_IFTABLE buffer{};        // buffer.dwNumEntries is the row count, 0 to 8

    // Never more than the buffer holds, whatever count a platform call wrote
    // (FetchIfTable keeps no more in dwNumEntries either), so a row position
    // below count() is always safe to read.
    uint32_t count() const
    {
        return buffer.dwNumEntries < kIfTableCapacity ? buffer.dwNumEntries : kIfTableCapacity;
    }
    const MIB_IFROW& row(uint32_t position) const { return buffer.table[position]; }
};

// One read of the table, in the system's order or by ascending index.
[[nodiscard]] IfTableSnapshot FetchIfTable(bool sortByIndex);
[[nodiscard]] IfTableSnapshot FetchIfTable(bool sortByIndex, const GetIfTableFn& getIfTable);

// What the window reads its tables through; tests hand it scripted tables.
using IfTableFetcher = std::function<IfTableSnapshot(bool sortByIndex)>;
