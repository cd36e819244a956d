// The one call core makes to the platform: GetIfTable, with the record it
// fills and the codes it returns. Core declares it; each platform folder
// supplies it at link time (core/CMakeLists.txt links the one of the
// platform):
// - core/windows/GetIfTable.cpp passes it to the IP Helper's own GetIfTable;
// - core/linux/GetIfTable.cpp reads the kernel's interface table over
//   rtnetlink and hands it out the same way.
// Nothing else of core knows which platform it runs on. Tests and the fuzz
// targets hand FetchIfTable a scripted call of the same shape instead.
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

// This platform's table call, of that shape.
[[nodiscard]] uint32_t GetIfTable(MIB_IFTABLE* table, uint32_t* size, bool order);
