// Walks the netlink messages of one received chunk. Shared by the link and
// queueing-discipline parsers; everything here is checked against the chunk's
// length before it is read.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <libmnl/libmnl.h>
#include <linux/netlink.h>

#include "core/linux/DumpStatus.h"

namespace vantrel::rtnl {

inline DumpStatus Failed(int error)
{
    return {DumpState::kFailed, error};
}

// Reads the errno carried by NLMSG_ERROR or NLMSG_DONE (a negative int right
// after the header). 0 when the payload is too short or the value is no errno.
inline int CarriedErrno(const nlmsghdr* nlh)
{
    if (mnl_nlmsg_get_payload_len(nlh) < sizeof(int))
        return 0;
    int value = 0;
    std::memcpy(&value, mnl_nlmsg_get_payload(nlh), sizeof value);
    return (value < 0 && value >= -4095) ? -value : 0;
}

// Calls onReply(nlh) -> errno (0 = fine) for each message of type replyType.
// `interrupted` collects NLM_F_DUMP_INTR over all chunks of one dump.
// The chunk must be 4-byte aligned, as a receive buffer is.
template <typename OnReply>
[[nodiscard]] DumpStatus WalkDumpChunk(const uint8_t* data, size_t len, uint32_t seq, uint32_t portid,
                                       uint16_t replyType, bool& interrupted, OnReply onReply)
{
    if (len == 0)
        return {};
    if (data == nullptr || reinterpret_cast<uintptr_t>(data) % alignof(nlmsghdr) != 0) {
        return Failed(EINVAL);
    }
    size_t offset = 0;
    while (offset < len) {
        const size_t rest = len - offset;
        if (rest < sizeof(nlmsghdr))
            return Failed(EBADMSG);
        const auto* nlh = reinterpret_cast<const nlmsghdr*>(data + offset);
        // Sizes compared as size_t: libmnl's int comparison lets a length
        // above INT_MAX through.
        if (nlh->nlmsg_len < sizeof(nlmsghdr) || nlh->nlmsg_len > rest)
            return Failed(EBADMSG);
        // Same codes as libmnl's mnl_cb_run gives for a stray reply.
        if (!mnl_nlmsg_portid_ok(nlh, portid))
            return Failed(ESRCH);
        if (!mnl_nlmsg_seq_ok(nlh, seq))
            return Failed(EPROTO);
        if (nlh->nlmsg_flags & NLM_F_DUMP_INTR)
            interrupted = true;

        switch (nlh->nlmsg_type) {
        case NLMSG_DONE: {
            // A dump that fails late says so in its DONE: a negative errno.
            int value = 0;
            if (mnl_nlmsg_get_payload_len(nlh) >= sizeof value) {
                std::memcpy(&value, mnl_nlmsg_get_payload(nlh), sizeof value);
            }
            if (value < 0) {
                const int error = CarriedErrno(nlh);
                return Failed(error ? error : EBADMSG);
            }
            return {interrupted ? DumpState::kInterrupted : DumpState::kDone, 0};
        }
        case NLMSG_ERROR: {
            // We never ask for acks, so even a zero here is a broken dump.
            const int error = CarriedErrno(nlh);
            return Failed(error ? error : EBADMSG);
        }
        case NLMSG_OVERRUN:
            return Failed(ENOBUFS);
        case NLMSG_NOOP:
            break;
        default:
            if (nlh->nlmsg_type == replyType) {
                if (const int error = onReply(nlh))
                    return Failed(error);
            }
            break;
        }
        const size_t step = MNL_ALIGN(static_cast<size_t>(nlh->nlmsg_len));
        if (step >= rest)
            break;
        offset += step;
    }
    return {};
}

// libmnl's attribute accessors, inline: a link message has some fifty
// attributes, and calls into the shared library for each cost more than the
// checks themselves.
inline uint16_t AttrType(const nlattr* attr)
{
    return attr->nla_type & NLA_TYPE_MASK;
}
inline const uint8_t* AttrPayload(const nlattr* attr)
{
    return reinterpret_cast<const uint8_t*>(attr) + MNL_ATTR_HDRLEN;
}
inline size_t AttrPayloadLen(const nlattr* attr)
{
    return attr->nla_len - MNL_ATTR_HDRLEN;
}

// Calls onAttr(attr) -> errno for each attribute in [payload, payload+len).
// Anything left over that is not a whole attribute is a bad message: libmnl's
// own walk would silently stop there and yield a row with fields missing.
template <typename OnAttr>
[[nodiscard]] int ForEachAttribute(const void* payload, size_t len, OnAttr onAttr)
{
    if (len > 0xFFFFFFu)
        return EBADMSG;  // a message is far smaller; keeps int math safe
    int rest = static_cast<int>(len);
    const auto* attr = static_cast<const nlattr*>(payload);
    // The checks of mnl_attr_ok.
    while (rest >= static_cast<int>(sizeof(nlattr)) && attr->nla_len >= sizeof(nlattr) &&
           static_cast<int>(attr->nla_len) <= rest) {
        if (const int error = onAttr(attr))
            return error;
        const unsigned step = MNL_ALIGN(static_cast<unsigned>(attr->nla_len));
        rest -= static_cast<int>(step);
        attr = reinterpret_cast<const nlattr*>(reinterpret_cast<const uint8_t*>(attr) + step);
    }
    // A last attribute without its trailing padding leaves rest slightly negative.
    return rest > 0 ? EBADMSG : 0;
}

}  // namespace vantrel::rtnl
