// Pure parsing of RTM_NEWQDISC dump replies: the backlog (in packets) of each
// wanted interface's root queueing discipline.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include <linux/netlink.h>

#include "core/table/GetIfTable.h"
#include "core/linux/DumpStatus.h"

namespace vantrel::rtnl {

// Queue lengths of the (at most eight) interfaces a table read returns; the
// qdiscs of all other interfaces are skipped, so memory stays fixed.
class QdiscDump {
public:
    QdiscDump() = default;
    // Returns false when the interface does not fit (more than eight).
    bool Want(uint32_t ifindex);

    void Restart();  // forget the queue lengths before a repeated dump
    void Record(uint32_t ifindex, uint32_t qlen);
    uint32_t QueueLength(uint32_t ifindex) const;  // 0 when none was reported

    bool interrupted = false;  // some message carried NLM_F_DUMP_INTR

private:
    uint32_t count_ = 0;
    std::array<uint32_t, kIfTableCapacity> ifindex_{};
    std::array<uint32_t, kIfTableCapacity> qlen_{};
};

// Feeds one received chunk of an RTM_GETQDISC dump; same rules and error
// codes as ParseLinkDumpChunk.
[[nodiscard]] DumpStatus ParseQdiscDumpChunk(const uint8_t* data, size_t len, uint32_t seq, uint32_t portid,
                                             QdiscDump& out);

// Reads one RTM_NEWQDISC message whose nlmsg_len the caller has checked.
// Returns 0 or EBADMSG; sets isRoot and qlen (0 when the message has none).
[[nodiscard]] int QdiscMessageQueueLength(const nlmsghdr* nlh, uint32_t& ifindex, bool& isRoot,
                                          uint32_t& qlen);

}  // namespace vantrel::rtnl
