// The dump loop over a scripted transport: retries, the end of the reads,
// receive errors.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include <linux/if_arp.h>

#include "NetlinkBuilder.h"
#include "core/linux/DumpLoop.h"
#include "core/linux/LinkMessages.h"

namespace vantrel::rtnl {
namespace {

using testing::Chunk;

// One receive: a chunk, or an errno (negative) / end of reads (0).
struct Reply {
    std::vector<int> links;  // a link message per index
    bool done = false;
    // Goes on every link message and on the done message as NLM_F_DUMP_INTR; a reply with neither
    // carries no mark.
    bool interrupted = false;
    int error = 0;    // NLMSG_ERROR with this errno
    ssize_t raw = 1;  // <= 0: receive returns this instead of a chunk
};

// Lays messages out in a fixed order, links, then the error, then done, so an error comes after
// the links of its own reply, as with link 2 and ENOMEM below.
Chunk Build(const Reply& reply)
{
    Chunk chunk;
    for (int index : reply.links) {
        chunk.Begin(RTM_NEWLINK, NLM_F_MULTI | (reply.interrupted ? NLM_F_DUMP_INTR : 0));
        ifinfomsg ifi{};
        ifi.ifi_type = ARPHRD_ETHER;
        ifi.ifi_index = index;
        chunk.PutHeader(ifi);
    }
    if (reply.error)
        chunk.Error(-reply.error);
    if (reply.done)
        chunk.Done(0, NLM_F_MULTI | (reply.interrupted ? NLM_F_DUMP_INTR : 0));
    return chunk;
}

struct Outcome {
    int result;
    std::vector<uint32_t> sentSeqs;
    std::vector<uint32_t> rows;
};

Outcome Script(const std::vector<Reply>& replies, int sendError = 0)
{
    Outcome outcome;
    size_t next = 0;
    // Shared by the two lambdas: send stores the request's sequence number here and receive stamps
    // it on the reply.
    uint32_t current = 0;
    auto send = [&](uint32_t seq) {
        outcome.sentSeqs.push_back(seq);
        current = seq;
        return sendError;
    };
    auto receive = [&](uint8_t* buffer, size_t capacity) -> ssize_t {
        if (next == replies.size())
            return 0;
        // The position runs on across requests, so a retry is answered by the next reply in the
        // list, not by the first one again.
        const Reply& reply = replies[next++];
        if (reply.raw <= 0)
            return reply.raw;
        Chunk chunk = Build(reply);
        // Replies answer the request just sent.
        for (size_t at = 0; at < chunk.size();) {
            // nlmsg_len excludes the padding between messages, so the step is rounded up to land
            // on the next header.
            auto* nlh = reinterpret_cast<nlmsghdr*>(chunk.bytes() + at);
            nlh->nlmsg_seq = current;
            at += NLMSG_ALIGN(nlh->nlmsg_len);
        }
        EXPECT_LE(chunk.size(), capacity);
        std::memcpy(buffer, chunk.data(), chunk.size());
        return static_cast<ssize_t>(chunk.size());
    };
    LinkDump dump(8, false);
    uint32_t seq = 100;
    outcome.result = RunDump(dump, ParseLinkDumpChunk, seq, testing::kPortId, send, receive);
    outcome.rows = testing::KeptIndices(dump);
    return outcome;
}

TEST(DumpLoop, Outcomes)
{
    Reply interrupted{{1, 2}, true, true};
    struct Case {
        const char* what;
        std::vector<Reply> replies;
        int result;
        size_t requests;
        std::vector<uint32_t> rows;
    };
    // Rows of an interrupted attempt are dropped once a retry goes out: after two of them only 5
    // is left. The third interruption ends the loop with EINTR and keeps that attempt's rows 1 and
    // 2, so 9 never shows up. An error or a missing done keeps the rows parsed so far.
    const Case cases[] = {
        {"one chunk", {{{1, 2}, true}}, 0, 1, {1, 2}},
        {"two chunks", {{{1}}, {{2}, true}}, 0, 1, {1, 2}},
        {"interrupted once, then whole", {interrupted, {{3, 4}, true}}, 0, 2, {3, 4}},
        {"interrupted twice, then whole", {interrupted, interrupted, {{5}, true}}, 0, 3, {5}},
        {"interrupted every time", {interrupted, interrupted, interrupted, {{9}, true}}, EINTR, 3, {1, 2}},
        {"reads end without done", {{{1}}}, EPROTO, 1, {1}},
        {"receive times out", {{{1}}, {{}, false, false, 0, -EAGAIN}}, EAGAIN, 1, {1}},
        {"error in the dump", {{{1}}, {{2}, false, false, ENOMEM}}, ENOMEM, 1, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = Script(c.replies);
        EXPECT_EQ(outcome.result, c.result);
        ASSERT_EQ(outcome.sentSeqs.size(), c.requests);
        // The number starts at 100 and is advanced before each send, so three requests carry 101,
        // 102 and 103.
        for (size_t i = 0; i < c.requests; ++i)
            EXPECT_EQ(outcome.sentSeqs[i], 101 + i);
        EXPECT_EQ(outcome.rows, c.rows);
    }
}

TEST(DumpLoop, SendFailureReadsNothing)
{
    // A complete reply with link 1 is ready, so empty rows show that the loop stopped at the
    // failed send.
    const Outcome outcome = Script({{{1}, true}}, EBADF);
    EXPECT_EQ(outcome.result, EBADF);
    EXPECT_EQ(outcome.sentSeqs.size(), 1u);
    EXPECT_TRUE(outcome.rows.empty());
}

}  // namespace
}  // namespace vantrel::rtnl
