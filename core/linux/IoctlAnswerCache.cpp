/*
 * Remembers driver answers in a fixed array filled from the front, and finds one again by
 * comparing interface index, link state and name.
 */
#include "core/linux/IoctlAnswerCache.h"

#include <cstring>

namespace vantrel::rtnl {
namespace {

// The name as the ioctls were given it; false when it is too long for them.
bool NameOf(const MIB_IFROW& row, char (&name)[IFNAMSIZ])
{
    if (row.dwDescrLen == 0 || row.dwDescrLen >= IFNAMSIZ)
        return false;
    // Zeroing the tail lets Find compare whole arrays, and ends the name with a zero.
    std::memset(name, 0, sizeof name);
    std::memcpy(name, row.bDescr, row.dwDescrLen);
    return true;
}

}  // namespace

const IoctlAnswerCache::Answer* IoctlAnswerCache::Find(const MIB_IFROW& row, const LinkState& state) const
{
    char name[IFNAMSIZ];
    if (!NameOf(row, name))
        return nullptr;
    for (uint32_t i = 0; i < count_; ++i) {
        const Entry& entry = entries_[i];
        if (entry.ifindex == row.dwIndex && entry.state == state &&
            std::memcmp(entry.name, name, sizeof name) == 0) {
            // Points into the cache itself: a Keep after Clear can overwrite it.
            return &entry.answer;
        }
    }
    return nullptr;
}

bool IoctlAnswerCache::Keep(const MIB_IFROW& row, const LinkState& state, const Answer& answer)
{
    if (count_ == entries_.size())
        return false;
    Entry& entry = entries_[count_];
    // The entry is not counted, so the next Keep reuses it; true because false means only that the
    // array is full.
    if (!NameOf(row, entry.name))
        return true;
    entry.ifindex = row.dwIndex;
    entry.state = state;
    entry.answer = answer;
    ++count_;
    return true;
}

}  // namespace vantrel::rtnl
