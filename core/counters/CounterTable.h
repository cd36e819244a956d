// Every interface's 64-bit octet counters, as one read of the system found
// them. The main window's table (table/IfTableSnapshot.h) holds 32-bit
// counters of eight rows; what follows interfaces over time (the traffic
// graph) reads this table instead, which holds every interface and whose
// counters do not wrap in any real lifetime.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

// Rows one read holds; a system with more lists the first ones and says how
// many it had (total).
constexpr uint32_t kCounterTableCapacity = 256;
// Bytes of a name or description kept, UTF-8, its terminating zero included.
constexpr uint32_t kCounterTextLen = 256;

struct CounterRow {
    // Tells this interface from one made since under the same name: Linux
    // the ifindex, Windows the InterfaceLuid.
    uint64_t id = 0;
    // The index the window's table gives the same interface (dwIndex).
    uint32_t index = 0;
    // The name a user knows it by (Linux: the interface name; Windows: the
    // adapter's alias) and what it is (Windows: the adapter's description;
    // empty on Linux, where the name is all there is).
    std::array<char, kCounterTextLen> name{};
    std::array<char, kCounterTextLen> description{};
    uint64_t inOctets = 0;
    uint64_t outOctets = 0;
    uint32_t operStatus = 0;  // MIB-II ifOperStatus: 1 up, 2 down, ...
    uint32_t type = 0;        // IANA ifType: 6 Ethernet, 24 the software loopback, ...

    std::string_view Name() const { return name.data(); }
    std::string_view Description() const { return description.data(); }
};

// The IANA ifType of the software loopback: its traffic never leaves the
// machine.
constexpr uint32_t kLoopbackIfType = 24;

struct CounterTable {
    uint32_t status = 0;  // system error code of the read; 0 is success
    int64_t readMs = 0;   // steady clock's milliseconds, taken at the read
    uint32_t count = 0;   // rows held, in the system's order
    uint32_t total = 0;   // interfaces the system listed; more than count: overflow
    std::array<CounterRow, kCounterTableCapacity> rows{};

    bool Overflowed() const { return total > count; }
    void Clear();
    // Appends a row when there is room; counts it in total either way.
    // Returns the row written, or nullptr.
    CounterRow* Add();
};

// Copies text into a fixed field, cut at a whole UTF-8 character when it
// does not fit, always terminated.
void SetCounterText(std::array<char, kCounterTextLen>& field, std::string_view text);

// The steady clock in milliseconds: the time a read stamps on its table.
int64_t SteadyMs();

// This platform's read of every interface's counters (core/linux,
// core/windows). Fills table and returns its status.
[[nodiscard]] uint32_t ReadInterfaceCounters(CounterTable& table);

// What the windows read counters through; tests hand them scripted tables.
using CounterFetcher = std::function<void(CounterTable& table)>;
