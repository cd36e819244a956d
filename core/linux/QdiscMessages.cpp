/*
 * Finds how many packets wait in the root qdisc of each interface a table read returns. The caller
 * names the interfaces with Want before the dump; ParseQdiscDumpChunk then reads each qdisc
 * message and records the root ones, and QueueLength answers afterwards.
 */
#include "core/linux/QdiscMessages.h"

#include <cerrno>
#include <cstddef>
#include <cstring>

#include <libmnl/libmnl.h>
#include <linux/gen_stats.h>
#include <linux/pkt_sched.h>
#include <linux/rtnetlink.h>

#include "core/linux/DumpWalk.h"

namespace vantrel::rtnl {
namespace {

// Messages are checked only up to the end of qlen, the one field read, not against the whole
// struct.
constexpr size_t kQlenEndInQueueStats = offsetof(gnet_stats_queue, qlen) + sizeof(uint32_t);
constexpr size_t kQlenEndInTcStats = offsetof(tc_stats, qlen) + sizeof(uint32_t);

// The caller must have checked that offset + 4 bytes lie within the payload. The copy avoids any
// demand on alignment.
uint32_t ReadU32At(const nlattr* attr, size_t offset)
{
    uint32_t value = 0;
    std::memcpy(&value, static_cast<const uint8_t*>(mnl_attr_get_payload(attr)) + offset, sizeof value);
    return value;
}

}  // namespace

bool QdiscDump::Want(uint32_t ifindex)
{
    if (count_ == ifindex_.size())
        return false;
    ifindex_[count_] = ifindex;
    qlen_[count_] = 0;
    ++count_;
    return true;
}

// The wanted interfaces stay listed, so a repeated dump needs no new calls to Want.
void QdiscDump::Restart()
{
    qlen_.fill(0);
    interrupted = false;
}

// An interface that was not wanted matches no entry and is dropped.
void QdiscDump::Record(uint32_t ifindex, uint32_t qlen)
{
    for (uint32_t i = 0; i < count_; ++i) {
        if (ifindex_[i] == ifindex)
            qlen_[i] = qlen;
    }
}

uint32_t QdiscDump::QueueLength(uint32_t ifindex) const
{
    for (uint32_t i = 0; i < count_; ++i) {
        if (ifindex_[i] == ifindex)
            return qlen_[i];
    }
    return 0;
}

int QdiscMessageQueueLength(const nlmsghdr* nlh, uint32_t& ifindex, bool& isRoot, uint32_t& qlen)
{
    const size_t payloadLen = mnl_nlmsg_get_payload_len(nlh);
    constexpr size_t kHeaderLen = MNL_ALIGN(sizeof(tcmsg));
    if (payloadLen < sizeof(tcmsg))
        return EBADMSG;
    tcmsg tcm;
    std::memcpy(&tcm, mnl_nlmsg_get_payload(nlh), sizeof tcm);
    ifindex = static_cast<uint32_t>(tcm.tcm_ifindex);
    isRoot = tcm.tcm_parent == TC_H_ROOT;

    // TCA_STATS2's queue block is preferred; the older TCA_STATS is the fallback.
    bool haveQueueStats = false;
    // Both values are kept until all attributes are read, because either may come first.
    uint32_t fromStats2 = 0;
    uint32_t fromStats = 0;
    auto readQueueStats = [&](const nlattr* attr) {
        if (mnl_attr_get_type(attr) != TCA_STATS_QUEUE)
            return 0;
        if (mnl_attr_get_payload_len(attr) < kQlenEndInQueueStats)
            return EBADMSG;
        fromStats2 = ReadU32At(attr, offsetof(gnet_stats_queue, qlen));
        // Tells a reported 0 from no report: with 0 here and 5 in TCA_STATS the result is 0, not
        // 5.
        haveQueueStats = true;
        return 0;
    };
    auto readAttribute = [&](const nlattr* attr) {
        switch (mnl_attr_get_type(attr)) {
        case TCA_STATS2:
            if (mnl_attr_validate(attr, MNL_TYPE_NESTED) < 0)
                return EBADMSG;
            return ForEachAttribute(mnl_attr_get_payload(attr), mnl_attr_get_payload_len(attr),
                                    readQueueStats);
        case TCA_STATS:
            // tc_stats is read only up to qlen, so a shorter old layout still works.
            if (mnl_attr_get_payload_len(attr) < kQlenEndInTcStats)
                return EBADMSG;
            fromStats = ReadU32At(attr, offsetof(tc_stats, qlen));
            return 0;
        default:
            return 0;
        }
    };
    // A message with no attributes is valid and gives a queue length of 0.
    if (payloadLen > kHeaderLen) {
        const int error = ForEachAttribute(mnl_nlmsg_get_payload_offset(nlh, sizeof(tcmsg)),
                                           payloadLen - kHeaderLen, readAttribute);
        if (error)
            return error;
    }
    qlen = haveQueueStats ? fromStats2 : fromStats;
    return 0;
}

DumpStatus ParseQdiscDumpChunk(const uint8_t* data, size_t len, uint32_t seq, uint32_t portid, QdiscDump& out)
{
    return WalkDumpChunk(data, len, seq, portid, RTM_NEWQDISC, out.interrupted, [&out](const nlmsghdr* nlh) {
        uint32_t ifindex = 0;
        bool isRoot = false;
        uint32_t qlen = 0;
        const int error = QdiscMessageQueueLength(nlh, ifindex, isRoot, qlen);
        // Child qdiscs carry the same interface index, so without the root test a later child
        // would overwrite the root's length.
        if (error == 0 && isRoot)
            out.Record(ifindex, qlen);
        return error;
    });
}

}  // namespace vantrel::rtnl
