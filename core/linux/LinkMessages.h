// Pure parsing of RTM_NEWLINK dump replies into interface table rows. No
// socket here, so it can be tested and fuzzed on plain byte buffers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include <linux/netlink.h>

#include "core/counters/CounterTable.h"
#include "core/linux/DumpStatus.h"
#include "core/table/GetIfTable.h"

namespace vantrel::rtnl {

// What a row does not show of a link but tells whether its ethtool and
// wireless answers may have changed since an earlier dump.
struct LinkState {
    uint32_t flags = 0;           // ifi_flags, IFF_LOWER_UP being the carrier
    uint32_t carrierChanges = 0;  // IFLA_CARRIER_CHANGES: counts flaps between two dumps
    uint16_t type = 0;            // ARPHRD_*
    uint8_t operState = 0;        // IFLA_OPERSTATE
    // The root qdisc is noqueue or noop, which never hold a packet: its
    // backlog is 0 without asking.
    bool queueless = false;

    bool operator==(const LinkState& o) const
    {
        return flags == o.flags && carrierChanges == o.carrierChanges && type == o.type &&
               operState == o.operState && queueless == o.queueless;
    }
    bool operator!=(const LinkState& o) const { return !(*this == o); }
};

// A link's octet counters as the kernel keeps them, 64 bits wide: the row's
// are cut to 32.
struct LinkOctets {
    uint64_t in = 0;
    uint64_t out = 0;
};

// The rows one link dump keeps. The system may have hundreds of interfaces
// but only `room` rows (at most eight) are ever returned, so the rows are
// chosen while streaming instead of storing every 860-byte row: in dump order
// the first `room` rows, by index the `room` smallest indices (the same rows
// as sorting all of them and keeping the first). total() counts every row.
class LinkDump {
public:
    LinkDump(uint32_t room, bool byIndex);

    void Restart();  // forget everything before a repeated dump
    void Add(const MIB_IFROW& row, const LinkState& state = {}, const LinkOctets& octets = {});

    uint32_t room() const { return room_; }
    bool byIndex() const { return byIndex_; }
    uint32_t total() const { return total_; }  // saturates at 2^32-1
    uint32_t kept() const { return kept_; }
    MIB_IFROW& row(uint32_t position) { return rows_[position].row; }
    const MIB_IFROW& row(uint32_t position) const { return rows_[position].row; }
    const LinkState& state(uint32_t position) const { return rows_[position].state; }

    bool interrupted = false;  // some message carried NLM_F_DUMP_INTR
    // When set, every link of the dump, kept as a row or not, is listed
    // here too with its 64-bit counters, in dump order.
    CounterTable* counters = nullptr;

private:
    uint32_t room_;
    bool byIndex_;
    uint32_t total_ = 0;
    uint32_t kept_ = 0;
    struct Kept {
        MIB_IFROW row;
        LinkState state;
    };
    std::array<Kept, kIfTableCapacity> rows_;
};

// Feeds one received chunk (one or more netlink messages) of an RTM_GETLINK
// dump. `data` must be 4-byte aligned. seq and portid are those of the
// request; 0 accepts any, as in libmnl. Errors: EBADMSG for a malformed
// message, ESRCH / EPROTO for a wrong port id / sequence number, the kernel's
// errno for NLMSG_ERROR, EINVAL for a null or misaligned buffer.
[[nodiscard]] DumpStatus ParseLinkDumpChunk(const uint8_t* data, size_t len, uint32_t seq, uint32_t portid,
                                            LinkDump& out);

// Maps one RTM_NEWLINK message whose nlmsg_len the caller has checked against
// its buffer. Returns 0 or EBADMSG. Leaves dwSpeed, dwOutQLen and
// dwLastChange at 0: they come from the ethtool ioctl, the qdisc dump and the
// memory of earlier reads.
[[nodiscard]] int LinkMessageToRow(const nlmsghdr* nlh, MIB_IFROW& row);
[[nodiscard]] int LinkMessageToRow(const nlmsghdr* nlh, MIB_IFROW& row, LinkState& state);
[[nodiscard]] int LinkMessageToRow(const nlmsghdr* nlh, MIB_IFROW& row, LinkState& state, LinkOctets& octets);

// IANA ifType of an ARPHRD_* link type.
uint32_t IanaIfType(uint16_t arphrdType, bool wireless);

// MIB-II ifOperStatus from the interface flags and IFLA_OPERSTATE (IF_OPER_*),
// with 0 for an interface that is administratively down.
uint32_t OperStatus(uint32_t ifFlags, uint8_t operState);

// RFC 2863's ifOperStatus (1 up, 2 down, ... 7 lowerLayerDown), as the
// counter table gives it on every platform.
uint32_t Rfc2863OperStatus(uint32_t ifFlags, uint8_t operState);

}  // namespace vantrel::rtnl
