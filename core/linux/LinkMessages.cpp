/*
 * Turns the kernel's link dump replies into interface table rows. Each link message is read
 * attribute by attribute into a LinkAttributes, shaped by LinkMessageToRow into a row, a LinkState
 * and the 64-bit octet counts, and handed to LinkDump::Add, which counts it, lists its counters
 * when asked and decides whether the row is kept. Rows live in a fixed array and are picked while
 * messages arrive. Restart must come before a dump is repeated into the same LinkDump, or links
 * would be counted twice.
 */
#include "core/linux/LinkMessages.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <libmnl/libmnl.h>
#include <linux/if.h>
#include <linux/if_arp.h>
#include <linux/if_link.h>
#include <linux/rtnetlink.h>

#include "core/linux/DumpWalk.h"

namespace vantrel::rtnl {
namespace {

// Older kernels send shorter statistics; these are the sizes of the original
// 23 counters, which hold every field we read but rx_nohandler.
constexpr size_t kMinStats64Len = 23 * sizeof(uint64_t);
constexpr size_t kMinStats32Len = 23 * sizeof(uint32_t);

// The counters we show, widened so both statistics formats map alike.
struct Counters {
    uint64_t rxPackets = 0, txPackets = 0, rxBytes = 0, txBytes = 0;
    uint64_t rxErrors = 0, txErrors = 0, rxDropped = 0, txDropped = 0;
    uint64_t multicast = 0, rxMissed = 0, rxNoHandler = 0;
};

template <typename Stats>
Counters ReadStats(const nlattr* attr)
{
    // Zeroed first, so fields past the end of a shorter kernel struct read as 0; a longer one
    // loses its tail. Copied rather than cast because netlink aligns attributes to 4 bytes and the
    // 64-bit fields may need 8.
    Stats stats{};
    const size_t len = std::min<size_t>(mnl_attr_get_payload_len(attr), sizeof stats);
    std::memcpy(&stats, mnl_attr_get_payload(attr), len);
    Counters c;
    c.rxPackets = stats.rx_packets;
    c.txPackets = stats.tx_packets;
    c.rxBytes = stats.rx_bytes;
    c.txBytes = stats.tx_bytes;
    c.rxErrors = stats.rx_errors;
    c.txErrors = stats.tx_errors;
    c.rxDropped = stats.rx_dropped;
    c.txDropped = stats.tx_dropped;
    c.multicast = stats.multicast;
    c.rxMissed = stats.rx_missed_errors;
    c.rxNoHandler = stats.rx_nohandler;
    return c;
}

// What one message says, before it is shaped into a row.
struct LinkAttributes {
    // The name and address pointers borrow the message buffer, so they must be copied into the row
    // before that buffer is reused.
    const uint8_t* name = nullptr;
    size_t nameLen = 0;
    const uint8_t* address = nullptr;
    size_t addressLen = 0;
    uint32_t mtu = 0;
    uint32_t carrierChanges = 0;
    uint8_t operState = IF_OPER_UNKNOWN;
    bool queueless = false;
    bool wireless = false;
    bool haveStats64 = false;
    Counters stats;
};

// Returns EBADMSG to stop the walk at a malformed attribute. Types not listed are passed over, so
// new kernel attributes do no harm.
[[nodiscard]] int ReadAttribute(const nlattr* attr, LinkAttributes& link)
{
    const uint8_t* payload = AttrPayload(attr);
    const size_t len = AttrPayloadLen(attr);
    switch (AttrType(attr)) {
    case IFLA_IFNAME:
        // A name without its terminating zero still counts: all its bytes.
        if (mnl_attr_validate(attr, MNL_TYPE_STRING) < 0)
            return EBADMSG;
        link.name = payload;
        link.nameLen = strnlen(reinterpret_cast<const char*>(payload), len);
        break;
    case IFLA_ADDRESS:
        if (mnl_attr_validate(attr, MNL_TYPE_BINARY) < 0)
            return EBADMSG;
        link.address = payload;
        link.addressLen = len;
        break;
    case IFLA_MTU:
        if (mnl_attr_validate(attr, MNL_TYPE_U32) < 0)
            return EBADMSG;
        link.mtu = mnl_attr_get_u32(attr);
        break;
    case IFLA_OPERSTATE:
        if (mnl_attr_validate(attr, MNL_TYPE_U8) < 0)
            return EBADMSG;
        link.operState = mnl_attr_get_u8(attr);
        break;
    // These two only spare work, so a malformed one is passed over and the
    // row is read without it.
    case IFLA_CARRIER_CHANGES:
        if (len == sizeof(uint32_t))
            link.carrierChanges = mnl_attr_get_u32(attr);
        break;
    case IFLA_QDISC: {
        const size_t idLen = strnlen(reinterpret_cast<const char*>(payload), len);
        const auto is = [&](const char* id) {
            // The terminating zero must lie inside the payload: "noqueue" in 8 bytes matches, in 7
            // it does not. A miss only means the qdisc is asked for its backlog.
            return idLen < len && idLen == std::strlen(id) && std::memcmp(payload, id, idLen) == 0;
        };
        link.queueless = is("noqueue") || is("noop");
        break;
    }
    case IFLA_WIRELESS:
        link.wireless = true;
        break;
    case IFLA_STATS64:
        // mnl_attr_validate2 wants an exact size, but the struct has grown
        // with kernel versions: check the minimum and copy what is there.
        if (len < kMinStats64Len)
            return EBADMSG;
        link.stats = ReadStats<rtnl_link_stats64>(attr);
        link.haveStats64 = true;
        break;
    case IFLA_STATS:
        if (len < kMinStats32Len)
            return EBADMSG;
        // The 64-bit counters win in either order: they overwrite these when they come later, and
        // the flag keeps these out when they came first.
        if (!link.haveStats64)
            link.stats = ReadStats<rtnl_link_stats>(attr);
        break;
    default:
        break;
    }
    return 0;
}

}  // namespace

LinkDump::LinkDump(uint32_t room, bool byIndex)
    : room_(std::min(room, kIfTableCapacity)), byIndex_(byIndex), rows_{}
{
}

void LinkDump::Restart()
{
    total_ = 0;
    kept_ = 0;
    interrupted = false;
    if (counters)
        counters->count = counters->total = 0;
}

// Counting and listing come before the choice of rows, so they cover links that are not kept too.
void LinkDump::Add(const MIB_IFROW& row, const LinkState& state, const LinkOctets& octets)
{
    if (total_ != UINT32_MAX)
        ++total_;
    if (counters) {
        // A null here leaves the link out of the list, but its row can still be kept below.
        if (CounterRow* listed = counters->Add()) {
            listed->id = row.dwIndex;
            listed->index = row.dwIndex;
            // The length is bounded because a name that fills bDescr has no terminating zero.
            SetCounterText(listed->name, std::string_view(reinterpret_cast<const char*>(row.bDescr),
                                                          strnlen(reinterpret_cast<const char*>(row.bDescr),
                                                                  row.dwDescrLen)));
            listed->inOctets = octets.in;
            listed->outOctets = octets.out;
            listed->operStatus = Rfc2863OperStatus(state.flags, state.operState);
            listed->type = row.dwType;
        }
    }
    // With room 0 the dump serves only the count and the counter list, as in
    // KernelTableSource::ReadCounters.
    if (room_ == 0)
        return;
    if (!byIndex_) {
        if (kept_ < room_)
            rows_[kept_++] = Kept{row, state};
        return;
    }
    // Insert after every kept row with a smaller or equal index; a full
    // table drops its largest row.
    uint32_t position = kept_;
    // With room 3 and indices 2, 5, 9 kept, index 4 stops at position 1; 5 moves to the last
    // place, 9 falls out, and 2, 4, 5 remain.
    while (position > 0 && rows_[position - 1].row.dwIndex > row.dwIndex)
        --position;
    // The table is full and no kept index is larger, so this row is not among the smallest.
    if (position >= room_)
        return;
    const uint32_t last = kept_ < room_ ? kept_ : room_ - 1;
    // Runs from the back, so each row is copied on before its place is overwritten.
    for (uint32_t i = last; i > position; --i)
        rows_[i] = rows_[i - 1];
    rows_[position] = Kept{row, state};
    if (kept_ < room_)
        ++kept_;
}

// The wireless flag matters only for Ethernet, since wireless interfaces commonly report that link
// type as well. Types without a mapping become 1, IANA's "other".
uint32_t IanaIfType(uint16_t arphrdType, bool wireless)
{
    switch (arphrdType) {
    case ARPHRD_ETHER:
        return wireless ? 71 : 6;
    case ARPHRD_LOOPBACK:
        return 24;
    case ARPHRD_PPP:
        return 23;
    case ARPHRD_TUNNEL:
    case ARPHRD_TUNNEL6:
    case ARPHRD_IPGRE:
    case ARPHRD_SIT:
    case ARPHRD_IP6GRE:
    case ARPHRD_NONE:  // tun devices
        return 131;
    case ARPHRD_INFINIBAND:
        return 199;
    default:
        return 1;
    }
}

// The numbering differs from Rfc2863OperStatus and the two must not be mixed: a link that is up
// gives 5 here and 1 there, a dormant one 3 here and 5 there.
uint32_t OperStatus(uint32_t ifFlags, uint8_t operState)
{
    if (!(ifFlags & IFF_UP))
        return 0;
    if (operState == IF_OPER_UP)
        return 5;
    // Loopback and drivers without carrier reporting say "unknown" while running.
    if (operState == IF_OPER_UNKNOWN && (ifFlags & IFF_RUNNING))
        return 5;
    if (operState == IF_OPER_DORMANT)
        return 3;
    // Covers the remaining states of an enabled interface, among them lower layer down and unknown
    // without IFF_RUNNING.
    return 2;
}

uint32_t Rfc2863OperStatus(uint32_t ifFlags, uint8_t operState)
{
    // The administrative flag is tested first, so a disabled interface is down whatever
    // operational state came with it.
    if (!(ifFlags & IFF_UP))
        return 2;
    switch (operState) {
    case IF_OPER_UP:
        return 1;
    case IF_OPER_DOWN:
        return 2;
    case IF_OPER_TESTING:
        return 3;
    case IF_OPER_DORMANT:
        return 5;
    case IF_OPER_NOTPRESENT:
        return 6;
    case IF_OPER_LOWERLAYERDOWN:
        return 7;
    default:
        // Loopback and drivers without carrier reporting say "unknown"
        // while running.
        return (ifFlags & IFF_RUNNING) ? 1 : 4;
    }
}

int LinkMessageToRow(const nlmsghdr* nlh, MIB_IFROW& row)
{
    LinkState state;
    return LinkMessageToRow(nlh, row, state);
}

int LinkMessageToRow(const nlmsghdr* nlh, MIB_IFROW& row, LinkState& state)
{
    LinkOctets octets;
    return LinkMessageToRow(nlh, row, state, octets);
}

// The other overloads end here and drop what their caller did not ask for. The outputs are written
// only after every attribute has been read, so on EBADMSG they keep what they held before.
int LinkMessageToRow(const nlmsghdr* nlh, MIB_IFROW& row, LinkState& state, LinkOctets& octets)
{
    const size_t payloadLen = mnl_nlmsg_get_payload_len(nlh);
    constexpr size_t kHeaderLen = MNL_ALIGN(sizeof(ifinfomsg));
    if (payloadLen < sizeof(ifinfomsg))
        return EBADMSG;
    ifinfomsg ifi;
    std::memcpy(&ifi, mnl_nlmsg_get_payload(nlh), sizeof ifi);

    LinkAttributes link;
    // A message with nothing after its header is valid and gives a row without name, address or
    // counters. The test also keeps the subtraction below from wrapping.
    if (payloadLen > kHeaderLen) {
        const int error =
            ForEachAttribute(mnl_nlmsg_get_payload_offset(nlh, sizeof(ifinfomsg)), payloadLen - kHeaderLen,
                             [&link](const nlattr* attr) { return ReadAttribute(attr, link); });
        if (error)
            return error;
    }

    state = LinkState{ifi.ifi_flags, link.carrierChanges, ifi.ifi_type, link.operState, link.queueless};
    row = MIB_IFROW{};
    row.dwIndex = static_cast<uint32_t>(ifi.ifi_index);
    row.dwType = IanaIfType(ifi.ifi_type, link.wireless);
    row.dwMtu = link.mtu;
    // The kernel gives the loopback six zero bytes; it has no hardware
    // address, and Windows' table says so with a length of 0.
    if (ifi.ifi_type != ARPHRD_LOOPBACK) {
        // A longer address is cut to the array, and a link without one skips the copy, its pointer
        // being null.
        row.dwPhysAddrLen = static_cast<uint32_t>(std::min<size_t>(link.addressLen, kMaxPhysAddrLen));
        if (row.dwPhysAddrLen)
            std::memcpy(row.bPhysAddr, link.address, row.dwPhysAddrLen);
    }
    row.dwAdminStatus = (ifi.ifi_flags & IFF_UP) ? 1 : 2;
    row.dwOperStatus = OperStatus(ifi.ifi_flags, link.operState);

    const Counters& c = link.stats;  // all zero when neither statistics attribute came
    octets = LinkOctets{c.rxBytes, c.txBytes};
    // The casts keep the low 32 bits, so the row's counters wrap: 5000000000 bytes show as
    // 705032704. Sums and differences are taken in 64 bits first.
    row.dwInOctets = static_cast<uint32_t>(c.rxBytes);
    // The counters need not agree, so the difference stops at 0: 10 packets with 3 multicast give
    // 7, but 2 with 3 give 0 instead of a huge number.
    row.dwInUcastPkts = static_cast<uint32_t>(c.rxPackets > c.multicast ? c.rxPackets - c.multicast : 0);
    row.dwInNUcastPkts = static_cast<uint32_t>(c.multicast);
    row.dwInDiscards = static_cast<uint32_t>(c.rxDropped + c.rxMissed);
    row.dwInErrors = static_cast<uint32_t>(c.rxErrors);
    row.dwInUnknownProtos = static_cast<uint32_t>(c.rxNoHandler);
    row.dwOutOctets = static_cast<uint32_t>(c.txBytes);
    row.dwOutUcastPkts = static_cast<uint32_t>(c.txPackets);
    row.dwOutNUcastPkts = 0;  // the kernel keeps no count of outgoing multicast
    row.dwOutDiscards = static_cast<uint32_t>(c.txDropped);
    row.dwOutErrors = static_cast<uint32_t>(c.txErrors);

    row.dwDescrLen = static_cast<uint32_t>(std::min<size_t>(link.nameLen, kMaxIfDescrLen));
    if (row.dwDescrLen)
        std::memcpy(row.bDescr, link.name, row.dwDescrLen);
    // bDescr is already zero past the name, so it is terminated when it fits.
    const size_t wideLen = std::min<size_t>(link.nameLen, kMaxInterfaceNameLen - 1);
    // Each byte becomes one wide character, with no decoding. Stopping one short of the limit
    // leaves the zero from MIB_IFROW{} as the terminator.
    for (size_t i = 0; i < wideLen; ++i)
        row.wszName[i] = link.name[i];
    return 0;
}

DumpStatus ParseLinkDumpChunk(const uint8_t* data, size_t len, uint32_t seq, uint32_t portid, LinkDump& out)
{
    // Only a message that parsed completely reaches Add. Rows added from earlier messages stay in
    // `out` when a later one fails, so a repeated dump needs Restart.
    return WalkDumpChunk(data, len, seq, portid, RTM_NEWLINK, out.interrupted, [&out](const nlmsghdr* nlh) {
        MIB_IFROW row;
        LinkState state;
        LinkOctets octets;
        const int error = LinkMessageToRow(nlh, row, state, octets);
        if (error == 0)
            out.Add(row, state, octets);
        return error;
    });
}

}  // namespace vantrel::rtnl
