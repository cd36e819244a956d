// The ethtool speed and wireless answers of the last read's rows, so a read
// asks the driver only about links that changed: two ioctls per interface
// cost more than the whole link dump, and a driver reports a new speed only
// with a carrier change, which the dump shows.
#pragma once

#include <array>
#include <cstdint>

#include <linux/if.h>

#include "core/table/GetIfTable.h"
#include "core/linux/LinkMessages.h"

namespace vantrel::rtnl {

class IoctlAnswerCache {
public:
    struct Answer {
        uint32_t speed = 0;  // dwSpeed
        bool wireless = false;
    };

    // The answer kept for a row whose index, name and link state are all as
    // they were when it was asked; null otherwise.
    const Answer* Find(const MIB_IFROW& row, const LinkState& state) const;
    // Keeps the answer of one row of the read being made. Rows whose name
    // is too long to ask about are not kept. False when full.
    bool Keep(const MIB_IFROW& row, const LinkState& state, const Answer& answer);
    void Clear() { count_ = 0; }
    uint32_t count() const { return count_; }

private:
    struct Entry {
        uint32_t ifindex = 0;
        LinkState state;
        char name[IFNAMSIZ] = {};
        Answer answer;
    };
    // One read's rows: an interface that is gone or no longer shown drops
    // out at the next read.
    std::array<Entry, kIfTableCapacity> entries_{};
    uint32_t count_ = 0;
};

}  // namespace vantrel::rtnl
