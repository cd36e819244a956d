/*
 * Remembers the last seen state of each interface in a small table searched from end to end. A
 * change carries the time of the read that noticed it.
 */
#include "core/linux/LastChangeTable.h"

#include <ctime>

namespace vantrel::rtnl {

uint32_t LastChangeTable::Observe(uint32_t ifindex, uint32_t operStatus, uint32_t nowCentiseconds)
{
    // Counted up before use, so the first stamp is 1: 0 stays the mark of a free entry, and free
    // entries are filled before a used one is pushed out.
    ++clock_;
    Entry* oldest = &entries_[0];
    for (Entry& entry : entries_) {
        if (entry.lastSeen != 0 && entry.ifindex == ifindex) {
            entry.lastSeen = clock_;
            if (entry.operStatus != operStatus) {
                entry.operStatus = operStatus;
                entry.lastChange = nowCentiseconds;
            }
            return entry.lastChange;
        }
        if (entry.lastSeen < oldest->lastSeen)
            oldest = &entry;
    }
    *oldest = Entry{ifindex, operStatus, 0, clock_};
    return 0;
}

uint32_t BootTimeCentiseconds()
{
    timespec now{};
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return 0;
    const uint64_t centiseconds =
        static_cast<uint64_t>(now.tv_sec) * 100u + static_cast<uint64_t>(now.tv_nsec) / 10000000u;
    return static_cast<uint32_t>(centiseconds);
}

}  // namespace vantrel::rtnl
