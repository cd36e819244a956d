// Builds netlink dump chunks in memory, the way the kernel lays them out.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <libmnl/libmnl.h>
#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>

#include "core/linux/LinkMessages.h"

namespace vantrel::testing {

// Assembles netlink messages back to back in one buffer, so dump parsers can run on realistic
// bytes without a socket. Begin opens a message at the aligned end of the buffer and makes it
// current; the put calls extend that message, and Sync carries its new length into the chunk's
// size. Begin stamps this sequence number and port id by default, and tests hand the same pair to
// the parser.
constexpr uint32_t kSeq = 4242;
constexpr uint32_t kPortId = 777;

// A chunk of messages, kept in 4-byte aligned storage as a receive buffer is.
class Chunk {
public:
    // Starts a message; attributes go into it until the next Begin.
    nlmsghdr* Begin(uint16_t type, uint16_t flags = NLM_F_MULTI, uint32_t seq = kSeq,
                    uint32_t portid = kPortId)
    {
        // Room is reserved only here, 8192 bytes from the message's start, so header and
        // attributes together must fit in that. A resize can move the storage, which invalidates
        // pointers into earlier messages.
        Grow(MNL_ALIGN(size_) + 8192);
        auto* nlh = mnl_nlmsg_put_header(bytes() + MNL_ALIGN(size_));
        nlh->nlmsg_type = type;
        nlh->nlmsg_flags = flags;
        nlh->nlmsg_seq = seq;
        nlh->nlmsg_pid = portid;
        current_ = MNL_ALIGN(size_);
        Sync();
        return nlh;
    }
    nlmsghdr* current() { return reinterpret_cast<nlmsghdr*>(bytes() + current_); }

    template <typename Header>
    Header* PutHeader(const Header& header)
    {
        void* room = mnl_nlmsg_put_extra_header(current(), sizeof header);
        std::memcpy(room, &header, sizeof header);
        Sync();
        return static_cast<Header*>(room);
    }
    void Put(uint16_t type, const void* data, size_t len)
    {
        mnl_attr_put(current(), type, len, data);
        Sync();
    }
    void PutU32(uint16_t type, uint32_t value) { Put(type, &value, sizeof value); }
    void PutU8(uint16_t type, uint8_t value) { Put(type, &value, sizeof value); }
    void PutBytes(uint16_t type, const std::string& data) { Put(type, data.data(), data.size()); }
    nlattr* BeginNest(uint16_t type)
    {
        nlattr* nest = mnl_attr_nest_start(current(), type);
        Sync();
        return nest;
    }
    void EndNest(nlattr* nest)
    {
        // The length runs to the message's present tail, so everything put since BeginNest falls
        // inside the nest.
        mnl_attr_nest_end(current(), nest);
        Sync();
    }

    void Done(int error = 0, uint16_t flags = NLM_F_MULTI)
    {
        Begin(NLMSG_DONE, flags);
        void* room = mnl_nlmsg_put_extra_header(current(), sizeof error);
        std::memcpy(room, &error, sizeof error);
        Sync();
    }
    void Error(int negativeErrno)
    {
        Begin(NLMSG_ERROR, 0);
        nlmsgerr err{};
        err.error = negativeErrno;
        PutHeader(err);
    }

    const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(storage_.data()); }
    uint8_t* bytes() { return reinterpret_cast<uint8_t*>(storage_.data()); }
    size_t size() const { return size_; }
    // Call this last: another put on the current message recomputes the size and undoes the cut.
    void Truncate(size_t size) { size_ = size; }

private:
    void Grow(size_t bytes)
    {
        // With size_ at 20, Begin asks for 8212 bytes, which makes 2053 words.
        if (storage_.size() * 4 < bytes)
            storage_.resize((bytes + 3) / 4, 0);
    }
    void Sync() { size_ = current_ + current()->nlmsg_len; }

    std::vector<uint32_t> storage_ = std::vector<uint32_t>(2048, 0);
    size_t size_ = 0;
    // An offset survives a move of the storage, where a pointer would dangle.
    size_t current_ = 0;
};

// The indices of the rows a link dump kept, in their order.
inline std::vector<uint32_t> KeptIndices(const rtnl::LinkDump& dump)
{
    std::vector<uint32_t> indices;
    for (uint32_t i = 0; i < dump.kept(); ++i)
        indices.push_back(dump.row(i).dwIndex);
    return indices;
}

}  // namespace vantrel::testing
