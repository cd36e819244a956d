// One read of the system's interface table, in a buffer of fixed size.
#pragma once

#include <cstdint>
#include <functional>

// Capacity of the window: it shows at most this many interfaces.
constexpr uint32_t kIfTableCapacity = 8;
constexpr uint32_t kMaxPhysAddrLen = 8;
constexpr uint32_t kMaxIfDescrLen = 256;
constexpr uint32_t kMaxInterfaceNameLen = 256;

// Return codes of the platform table call that the caller tells apart.
constexpr uint32_t kNoError = 0;
constexpr uint32_t kErrorInsufficientBuffer = 122;
// Set by the fetch itself when the platform call asks for a buffer size it
// cannot have meant (no larger than the one offered, or beyond any real
// table), or reports success without writing the count.
constexpr uint32_t kErrorInvalidData = 13;
constexpr uint32_t kErrorNotEnoughMemory = 8;

// A table of this many bytes has about 78,000 rows: a size asked for beyond
// it is taken as a fault of the call, not allocated.
constexpr uint32_t kMaxIfTableBytes = 64u * 1024 * 1024;
// The first call and at most two more with the sizes it asks for.
constexpr int kMaxIfTableCalls = 3;

// The platform's record of one interface, with its field names, widths and order.
struct MIB_IFROW {
    char16_t wszName[kMaxInterfaceNameLen];
    uint32_t dwIndex;
    uint32_t dwType;
    uint32_t dwMtu;
    uint32_t dwSpeed;
    uint32_t dwPhysAddrLen;
    uint8_t bPhysAddr[kMaxPhysAddrLen];
    uint32_t dwAdminStatus;
    uint32_t dwOperStatus;
    uint32_t dwLastChange;
    uint32_t dwInOctets;
    uint32_t dwInUcastPkts;
    uint32_t dwInNUcastPkts;
    uint32_t dwInDiscards;
    uint32_t dwInErrors;
    uint32_t dwInUnknownProtos;
    uint32_t dwOutOctets;
    uint32_t dwOutUcastPkts;
    uint32_t dwOutNUcastPkts;
    uint32_t dwOutDiscards;
    uint32_t dwOutErrors;
    uint32_t dwOutQLen;
    uint32_t dwDescrLen;
    uint8_t bDescr[kMaxIfDescrLen];
};
static_assert(sizeof(MIB_IFROW) == 860, "MIB_IFROW must keep the platform's layout");

// The table as the platform call fills it: a count, then the rows. Ours has
// room for exactly the rows the window can show.
struct MIB_IFTABLE {
    uint32_t dwNumEntries;
    MIB_IFROW table[kIfTableCapacity];
};
static_assert(sizeof(MIB_IFTABLE) == 6884, "the snapshot buffer is 4 + 8 x 860 bytes");

// Shape of the platform call: fills as many rows as fit in *size bytes,
// returns 0, kErrorInsufficientBuffer when the system has more interfaces
// than fit (it may then leave the table unfilled and write the size it needs
// into *size), or another system error code when the table cannot be read.
using GetIfTableFn = std::function<uint32_t(MIB_IFTABLE* table, uint32_t* size, bool order)>;

// This system's table source (the kernel's interface table on Linux).
[[nodiscard]] uint32_t GetIfTable(MIB_IFTABLE* table, uint32_t* size, bool order);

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
