// When each interface last changed its operational state, as seen by this
// process's reads (MIB-II ifLastChange).
#pragma once

#include <array>
#include <cstdint>

namespace vantrel::rtnl {

// Fixed capacity: an interface beyond it pushes out the one seen least recently.
class LastChangeTable {
public:
    static constexpr uint32_t kCapacity = 64;

    // Notes the state read now and returns the row's dwLastChange: 0 while the
    // state has not changed since the interface was first seen, else the time
    // of the latest change (hundredths of a second, wrapping).
    uint32_t Observe(uint32_t ifindex, uint32_t operStatus, uint32_t nowCentiseconds);

private:
    struct Entry {
        uint32_t ifindex = 0;
        uint32_t operStatus = 0;
        uint32_t lastChange = 0;
        uint64_t lastSeen = 0;  // read counter; 0 marks a free entry
    };
    std::array<Entry, kCapacity> entries_{};
    uint64_t clock_ = 0;
};

// CLOCK_BOOTTIME in hundredths of a second, reduced modulo 2^32.
uint32_t BootTimeCentiseconds();

}  // namespace vantrel::rtnl
