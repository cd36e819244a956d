// The qdisc dump parser: root backlog per wanted interface, malformed stats.
#include <gtest/gtest.h>

#include <cerrno>

#include <linux/gen_stats.h>
#include <linux/pkt_sched.h>

#include "NetlinkBuilder.h"
#include "core/linux/QdiscMessages.h"

namespace vantrel::rtnl {
namespace {

using testing::Chunk;
using testing::kPortId;
using testing::kSeq;

// Feeds hand-built qdisc dumps to the parser and checks the queue length stored for each
// interface, or the error reported. The helpers append to a Chunk: BeginQdisc opens a message, and
// the stats helpers add to whichever message is current, so they must follow it. Parse then runs
// the whole chunk into a QdiscDump, which has to be told the wanted interfaces beforehand for
// their lengths to be kept.
void BeginQdisc(Chunk& chunk, int ifindex, uint32_t parent = TC_H_ROOT)
{
    chunk.Begin(RTM_NEWQDISC);
    tcmsg tcm{};
    tcm.tcm_family = AF_UNSPEC;
    tcm.tcm_ifindex = ifindex;
    tcm.tcm_parent = parent;
    chunk.PutHeader(tcm);
    chunk.PutBytes(TCA_KIND, std::string("pfifo_fast\0", 11));
}

void PutStats2(Chunk& chunk, uint32_t qlen, size_t queueLen = sizeof(gnet_stats_queue))
{
    nlattr* nest = chunk.BeginNest(TCA_STATS2);
    gnet_stats_basic basic{};
    chunk.Put(TCA_STATS_BASIC, &basic, sizeof basic);
    gnet_stats_queue queue{};
    queue.qlen = qlen;
    // Backlog differs from any nonzero qlen, so a parser that read the wrong field would show up.
    queue.backlog = qlen * 1000;
    chunk.Put(TCA_STATS_QUEUE, &queue, queueLen);
    chunk.EndNest(nest);
}

void PutStats(Chunk& chunk, uint32_t qlen, size_t len = sizeof(tc_stats))
{
    tc_stats stats{};
    stats.qlen = qlen;
    chunk.Put(TCA_STATS, &stats, len);
}

DumpStatus Parse(const Chunk& chunk, QdiscDump& dump)
{
    return ParseQdiscDumpChunk(chunk.data(), chunk.size(), kSeq, kPortId, dump);
}

TEST(QdiscDumpChunk, RootBacklogPerWantedInterface)
{
    Chunk chunk;
    BeginQdisc(chunk, 2);
    PutStats2(chunk, 17);
    PutStats(chunk, 99);  // TCA_STATS2 is preferred
    BeginQdisc(chunk, 3);
    PutStats(chunk, 4);                                 // the older block alone
    // Comes after the root's 4 for the same interface, so the result must be neither replaced by
    // 500 nor summed to 504.
    BeginQdisc(chunk, 3, TC_H_MAKE(0x8001u << 16, 1));  // a child qdisc: not the root
    PutStats2(chunk, 500);
    BeginQdisc(chunk, 4, TC_H_INGRESS);
    PutStats2(chunk, 600);
    BeginQdisc(chunk, 5);  // no statistics at all
    BeginQdisc(chunk, 6);  // not asked for
    PutStats2(chunk, 700);
    chunk.Done();

    QdiscDump dump;
    for (uint32_t index : {2u, 3u, 4u, 5u, 7u})
        ASSERT_TRUE(dump.Want(index));
    const DumpStatus status = Parse(chunk, dump);
    ASSERT_EQ(status.state, DumpState::kDone) << status.error;
    EXPECT_EQ(dump.QueueLength(2), 17u);
    EXPECT_EQ(dump.QueueLength(3), 4u);
    EXPECT_EQ(dump.QueueLength(4), 0u);
    EXPECT_EQ(dump.QueueLength(5), 0u);
    EXPECT_EQ(dump.QueueLength(6), 0u);
    // Interface 7 was wanted but no message names it, so it reads 0 just like the unwanted 6.
    EXPECT_EQ(dump.QueueLength(7), 0u);

    dump.Restart();
    EXPECT_EQ(dump.QueueLength(2), 0u);
}

TEST(QdiscDumpChunk, HoldsAtMostATableOfInterfaces)
{
    QdiscDump dump;
    for (uint32_t i = 1; i <= kIfTableCapacity; ++i)
        EXPECT_TRUE(dump.Want(i));
    // Relies on kIfTableCapacity being below 100; otherwise the loop would already have added this
    // index.
    EXPECT_FALSE(dump.Want(100));
    // Recording an index the table does not hold leaves no trace.
    dump.Record(100, 5);
    EXPECT_EQ(dump.QueueLength(100), 0u);
}

TEST(QdiscDumpChunk, MalformedMessagesAreRejected)
{
    struct Case {
        const char* what;
        void (*build)(Chunk&);
    };
    const Case cases[] = {
        {"payload shorter than tcmsg",
         [](Chunk& c) {
             c.Begin(RTM_NEWQDISC);
             // Four bytes of payload, where tcmsg takes 20.
             uint32_t small = 0;
             c.PutHeader(small);
         }},
        {"queue stats cut before qlen",
         [](Chunk& c) {
             BeginQdisc(c, 2);
             // Two bytes end inside qlen, the four-byte first field of the block.
             PutStats2(c, 1, 2);
         }},
        {"old stats cut before qlen",
         [](Chunk& c) {
             BeginQdisc(c, 2);
             // In tc_stats qlen starts at byte 28, so 20 bytes stop short of it.
             PutStats(c, 1, 20);
         }},
        {"stats2 not a nest",
         [](Chunk& c) {
             BeginQdisc(c, 2);
             uint16_t junk = 1;
             // Two bytes cannot hold even one four-byte attribute header.
             c.Put(TCA_STATS2, &junk, sizeof junk);
         }},
        {"nested attribute longer than its nest",
         [](Chunk& c) {
             BeginQdisc(c, 2);
             PutStats2(c, 1);
             // Grow the queue block's length past the end of the nest.
             auto* end = reinterpret_cast<uint8_t*>(c.current()) + c.current()->nlmsg_len;
             // The queue block is the last thing in the message, so stepping back its aligned 24
             // bytes from the end finds its header. Its length becomes 32, 8 more than the nest
             // has left.
             auto* queue = reinterpret_cast<nlattr*>(end - NLA_ALIGN(NLA_HDRLEN + sizeof(gnet_stats_queue)));
             queue->nla_len += 8;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chunk chunk;
        c.build(chunk);
        // A valid end follows the bad message, so a parser that merely skipped it would finish as
        // kDone and fail the test.
        chunk.Done();
        QdiscDump dump;
        dump.Want(2);
        const DumpStatus status = Parse(chunk, dump);
        EXPECT_EQ(status.state, DumpState::kFailed);
        EXPECT_EQ(status.error, EBADMSG);
    }
}

TEST(QdiscDumpChunk, SharesTheDumpFraming)
{
    Chunk chunk;
    BeginQdisc(chunk, 2);
    // Must precede Error, which makes its own message the current one. The interruption mark has
    // to survive even though the dump then fails.
    chunk.current()->nlmsg_flags |= NLM_F_DUMP_INTR;
    chunk.Error(-EPERM);
    QdiscDump dump;
    const DumpStatus status = Parse(chunk, dump);
    EXPECT_EQ(status.state, DumpState::kFailed);
    EXPECT_EQ(status.error, EPERM);
    EXPECT_TRUE(dump.interrupted);
}

}  // namespace
}  // namespace vantrel::rtnl
