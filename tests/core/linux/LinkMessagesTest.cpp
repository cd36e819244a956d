// The link dump parser over hand-built messages: field mapping, row choice
// and every malformed input it must turn away cleanly.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <linux/if.h>
#include <linux/if_arp.h>

#include "NetlinkBuilder.h"
#include "core/linux/LinkMessages.h"

namespace vantrel::rtnl {
namespace {

using testing::Chunk;
using testing::KeptIndices;
using testing::kPortId;
using testing::kSeq;

// Defaults describe an Ethernet link that is administratively up and running, so a test names only
// what it changes. The braces zero the remaining fields, so no stray bytes reach the parser.
ifinfomsg LinkHeader(int index, uint16_t arphrd = ARPHRD_ETHER, unsigned flags = IFF_UP | IFF_RUNNING)
{
    ifinfomsg ifi{};
    ifi.ifi_family = AF_UNSPEC;
    ifi.ifi_type = arphrd;
    ifi.ifi_index = index;
    ifi.ifi_flags = flags;
    return ifi;
}

// A link message as the kernel sends it, with a name and nothing else.
void PutLink(Chunk& chunk, int index, const std::string& name = "eth0")
{
    // The calls follow the wire order: Begin opens the message, the ifinfomsg comes next, then the
    // attributes. Callers may go on adding attributes to this message until the next Begin or
    // Done.
    chunk.Begin(RTM_NEWLINK);
    chunk.PutHeader(LinkHeader(index));
    // The size counts the terminating zero, so "eth0" goes out as five bytes.
    chunk.Put(IFLA_IFNAME, name.c_str(), name.size() + 1);
}

// Passes the sequence and port id the tests expect in replies. Messages built with other values
// are how the Framing cases provoke ESRCH and EPROTO.
DumpStatus Parse(const Chunk& chunk, LinkDump& dump)
{
    return ParseLinkDumpChunk(chunk.data(), chunk.size(), kSeq, kPortId, dump);
}

// Parses a chunk holding one link message and DONE; returns the row.
MIB_IFROW ParseOne(Chunk& chunk)
{
    // Appends DONE itself, so a caller must hand over a chunk that has not been closed yet.
    chunk.Done();
    LinkDump dump(8, false);
    const DumpStatus status = Parse(chunk, dump);
    // EXPECT rather than ASSERT, because a gtest ASSERT needs a function returning void. After a
    // failure here the function still goes on to return row 0.
    EXPECT_EQ(status.state, DumpState::kDone) << "error " << status.error;
    EXPECT_EQ(dump.kept(), 1u);
    // The row is returned by value, so it outlives the local dump.
    return dump.row(0);
}

// Nearly every counter gets a different figure, so two swapped fields would show up as a wrong
// number and not pass by chance.
TEST(LinkMessage, MapsEveryField)
{
    Chunk chunk;
    chunk.Begin(RTM_NEWLINK);
    chunk.PutHeader(LinkHeader(7, ARPHRD_ETHER, IFF_UP | IFF_RUNNING | IFF_BROADCAST));
    // Seven bytes are sent, six letters and the zero, while dwDescrLen below expects 6: the
    // terminator is not counted.
    chunk.Put(IFLA_IFNAME, "enp3s0", 7);
    chunk.PutU32(IFLA_MTU, 9000);
    chunk.PutBytes(IFLA_ADDRESS, std::string("\x02\x11\x22\x33\x44\x55", 6));
    chunk.PutU8(IFLA_OPERSTATE, IF_OPER_UP);
    rtnl_link_stats64 stats{};
    stats.rx_bytes = 0x1'0000'0010ull;  // reduced modulo 2^32 to 16
    stats.tx_bytes = 0x2'0000'0020ull;
    stats.rx_packets = 1000;
    stats.multicast = 30;
    stats.rx_dropped = 5;
    stats.rx_missed_errors = 6;
    stats.rx_errors = 7;
    stats.rx_nohandler = 8;
    stats.tx_packets = 900;
    stats.tx_dropped = 9;
    stats.tx_errors = 10;
    chunk.Put(IFLA_STATS64, &stats, sizeof stats);
    const MIB_IFROW row = ParseOne(chunk);

    EXPECT_EQ(row.dwIndex, 7u);
    EXPECT_EQ(row.dwType, 6u);
    EXPECT_EQ(row.dwMtu, 9000u);
    EXPECT_EQ(row.dwSpeed, 0u);  // filled from ethtool later, not from the message
    ASSERT_EQ(row.dwPhysAddrLen, 6u);
    EXPECT_EQ(0, std::memcmp(row.bPhysAddr, "\x02\x11\x22\x33\x44\x55", 6));
    EXPECT_EQ(row.dwAdminStatus, 1u);
    EXPECT_EQ(row.dwOperStatus, 5u);
    EXPECT_EQ(row.dwLastChange, 0u);
    EXPECT_EQ(row.dwInOctets, 16u);
    // Unicast is derived: 1000 received packets less the 30 multicast ones gives 970. The 30 are
    // reported on their own as non-unicast.
    EXPECT_EQ(row.dwInUcastPkts, 970u);
    EXPECT_EQ(row.dwInNUcastPkts, 30u);
    // Two counters are added here, 5 dropped and 6 missed, which makes 11.
    EXPECT_EQ(row.dwInDiscards, 11u);
    EXPECT_EQ(row.dwInErrors, 7u);
    EXPECT_EQ(row.dwInUnknownProtos, 8u);
    // 0x2'0000'0020 keeps only its low 32 bits, 0x20, which is 32.
    EXPECT_EQ(row.dwOutOctets, 32u);
    EXPECT_EQ(row.dwOutUcastPkts, 900u);
    EXPECT_EQ(row.dwOutNUcastPkts, 0u);
    EXPECT_EQ(row.dwOutDiscards, 9u);
    EXPECT_EQ(row.dwOutErrors, 10u);
    EXPECT_EQ(row.dwOutQLen, 0u);
    EXPECT_EQ(row.dwDescrLen, 6u);
    EXPECT_STREQ(reinterpret_cast<const char*>(row.bDescr), "enp3s0");
    EXPECT_EQ(std::u16string(row.wszName), u"enp3s0");
}

// Checks which attribute supplies the counters when one, both or neither is sent, and that the
// answer does not depend on the order the two arrive in.
TEST(LinkMessage, StatisticsSources)
{
    rtnl_link_stats64 wide{};
    wide.rx_bytes = 111;
    wide.tx_bytes = 222;
    // Three packets less five multicast would wrap to 4294967294 in unsigned arithmetic, so the
    // expected unicast count is held at 0.
    wide.rx_packets = 3;
    wide.multicast = 5;  // more multicast than packets: unicast stays at 0
    rtnl_link_stats narrow{};
    narrow.rx_bytes = 444;
    narrow.tx_bytes = 555;
    // Set only in the 32-bit copy. When both copies are sent the expected value is 0, so this also
    // shows that fields of the two are not mixed.
    narrow.rx_nohandler = 6;

    struct Case {
        const char* what;
        // stats64First matters only when both attributes are put. It decides on which side of the
        // 32-bit copy the 64-bit one stands.
        bool put64, put32, stats64First;
        uint32_t in, out, inUcast, unknownProtos;
    };
    const Case cases[] = {
        {"64-bit only", true, false, true, 111, 222, 0, 0},
        {"32-bit fallback", false, true, true, 444, 555, 0, 6},
        {"64-bit wins, before", true, true, true, 111, 222, 0, 0},
        {"64-bit wins, after", true, true, false, 111, 222, 0, 0},
        {"no statistics", false, false, true, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chunk chunk;
        PutLink(chunk, 1);
        if (c.put64 && c.stats64First)
            chunk.Put(IFLA_STATS64, &wide, sizeof wide);
        if (c.put32)
            chunk.Put(IFLA_STATS, &narrow, sizeof narrow);
        if (c.put64 && !c.stats64First)
            chunk.Put(IFLA_STATS64, &wide, sizeof wide);
        const MIB_IFROW row = ParseOne(chunk);
        EXPECT_EQ(row.dwInOctets, c.in);
        EXPECT_EQ(row.dwOutOctets, c.out);
        EXPECT_EQ(row.dwInUcastPkts, c.inUcast);
        EXPECT_EQ(row.dwInUnknownProtos, c.unknownProtos);
    }
}

TEST(LinkMessage, OlderKernelStatisticsWithoutNoHandler)
{
    // Kernels before 4.6 send the 23 original counters only.
    rtnl_link_stats64 stats{};
    stats.rx_bytes = 77;
    stats.tx_errors = 3;
    Chunk chunk;
    PutLink(chunk, 1);
    // Sends a prefix of the structure, 23 × 8 = 184 bytes, which stops just before rx_nohandler.
    // The parser must accept it and report that counter as 0. One counter fewer is refused, as the
    // case with 22 counters in MalformedMessagesAreRejected shows.
    chunk.Put(IFLA_STATS64, &stats, 23 * sizeof(uint64_t));
    const MIB_IFROW row = ParseOne(chunk);
    EXPECT_EQ(row.dwInOctets, 77u);
    EXPECT_EQ(row.dwOutErrors, 3u);
    EXPECT_EQ(row.dwInUnknownProtos, 0u);
}

// Walks the name length across the edge of the description field. A name that fills the field
// leaves no room for a terminator, so readers of bDescr have to go by dwDescrLen and not look for
// a zero.
TEST(LinkMessage, NameLengths)
{
    struct Case {
        const char* what;
        // A std::string with an explicit length can carry zeros inside it; built from a plain
        // literal, "ab\0cd" would already end after two letters.
        std::string payload;  // as sent, with or without a zero
        uint32_t descrLen;
        bool terminated;
    };
    const std::string longest(kMaxIfDescrLen, 'n');
    const Case cases[] = {
        {"usual", std::string("lo\0", 3), 2, true},
        {"without its zero", "wlan0", 5, true},
        {"zero in the middle", std::string("ab\0cd", 5), 2, true},
        {"one short of the field, with zero", std::string(kMaxIfDescrLen - 1, 'n') + '\0', kMaxIfDescrLen - 1,
         true},
        {"fills the field, with zero", longest + '\0', kMaxIfDescrLen, false},
        {"fills the field, no zero", longest, kMaxIfDescrLen, false},
        {"longer than the field", std::string(1000, 'x'), kMaxIfDescrLen, false},
        {"zero only", std::string(1, '\0'), 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chunk chunk;
        chunk.Begin(RTM_NEWLINK);
        chunk.PutHeader(LinkHeader(3));
        chunk.PutBytes(IFLA_IFNAME, c.payload);
        const MIB_IFROW row = ParseOne(chunk);
        ASSERT_EQ(row.dwDescrLen, c.descrLen);
        EXPECT_EQ(0, std::memcmp(row.bDescr, c.payload.data(), c.descrLen));
        // The byte after the name is checked only where the field has room for one. For a name of
        // kMaxIfDescrLen bytes this index would lie past the field.
        if (c.terminated) {
            EXPECT_EQ(row.bDescr[c.descrLen], 0);
        }
        // The wide name is always terminated within its 256 units.
        const size_t wide = std::min<size_t>(c.descrLen, kMaxInterfaceNameLen - 1);
        // The u16string constructor stops at the first zero unit, so a matching size proves both
        // the cut and the terminator.
        EXPECT_EQ(std::u16string(row.wszName).size(), wide);
        // For the name made of a zero only, wide is 0 and wide - 1 would wrap to a huge index.
        if (wide) {
            EXPECT_EQ(row.wszName[wide - 1], static_cast<char16_t>(c.payload[wide - 1]));
        }
    }
}

// The hardware address is cut to the row's eight bytes, and for loopback it is dropped whatever it
// holds. The link type decides that, not the content: six zero bytes on an Ethernet link are kept
// with length 6.
TEST(LinkMessage, AddressLengths)
{
    struct Case {
        const char* what;
        uint16_t arphrd;
        bool present;
        std::string address;
        uint32_t expectedLen;
    };
    // Built by count, since a literal of zeros would give an empty string.
    const std::string sixZeros(6, '\0');
    const Case cases[] = {
        {"absent", ARPHRD_ETHER, false, "", 0},
        {"empty", ARPHRD_ETHER, true, "", 0},
        {"one byte", ARPHRD_ETHER, true, "\x7f", 1},
        {"ethernet", ARPHRD_ETHER, true, std::string("\x02\x00\x00\x00\x00\x01", 6), 6},
        {"ethernet, all zero", ARPHRD_ETHER, true, sixZeros, 6},
        {"eight bytes", ARPHRD_ETHER, true, "ABCDEFGH", 8},
        {"infiniband, cut to eight", ARPHRD_INFINIBAND, true, std::string(20, '\x5a'), 8},
        // The kernel's six zero bytes are no hardware address.
        {"loopback", ARPHRD_LOOPBACK, true, sixZeros, 0},
        {"loopback with bytes set", ARPHRD_LOOPBACK, true, "\x01\x02\x03\x04\x05\x06", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chunk chunk;
        chunk.Begin(RTM_NEWLINK);
        chunk.PutHeader(LinkHeader(2, c.arphrd));
        chunk.Put(IFLA_IFNAME, "eth0", 5);
        if (c.present)
            chunk.PutBytes(IFLA_ADDRESS, c.address);
        const MIB_IFROW row = ParseOne(chunk);
        ASSERT_EQ(row.dwPhysAddrLen, c.expectedLen);
        // With an expected length of 0 this compares nothing. The loop below then checks that the
        // whole field is zero.
        EXPECT_EQ(0, std::memcmp(row.bPhysAddr, c.address.data(), c.expectedLen));
        // Bytes past the reported length must be zero, so the address bytes of a loopback link may
        // not linger in the row behind a length of 0.
        for (uint32_t i = c.expectedLen; i < kMaxPhysAddrLen; ++i)
            EXPECT_EQ(row.bPhysAddr[i], 0);
    }
}

// One broken message anywhere in the chunk fails the whole dump with EBADMSG, even when a good row
// stands before it and a proper DONE behind it.
TEST(LinkMessage, MalformedMessagesAreRejected)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough, as the lambdas below capture nothing. Each appends
        // one bad message and leaves DONE to the loop.
        void (*build)(Chunk&);
    };
    const Case cases[] = {
        {"payload shorter than ifinfomsg",
         [](Chunk& c) {
             c.Begin(RTM_NEWLINK);
             // Four bytes where an ifinfomsg of sixteen has to stand.
             uint32_t half = 0;
             c.PutHeader(half);
         }},
        {"attribute longer than its message",
         [](Chunk& c) {
             PutLink(c, 1);
             c.PutU32(IFLA_MTU, 1500);
             // The MTU attribute was put last and takes 8 bytes, a 4-byte header and a 4-byte
             // value, so it starts 8 bytes before the end of the message. The message length must
             // still be the untouched one here.
             auto* attr = reinterpret_cast<nlattr*>(reinterpret_cast<uint8_t*>(c.current()) +
                                                    c.current()->nlmsg_len - 8);
             // Claims 64 bytes although only the attribute's own 8 are left in the message.
             attr->nla_len = 64;
         }},
        {"attribute header cut short",
         [](Chunk& c) {
             PutLink(c, 1);
             c.current()->nlmsg_len += 2;  // two stray bytes where an attribute would start
         }},
        {"attribute length below its header",
         [](Chunk& c) {
             PutLink(c, 1);
             c.PutU32(IFLA_MTU, 1500);
             auto* attr = reinterpret_cast<nlattr*>(reinterpret_cast<uint8_t*>(c.current()) +
                                                    c.current()->nlmsg_len - 8);
             // An attribute's length includes its 4-byte header, so 2 would mean a payload of
             // minus two bytes.
             attr->nla_len = 2;
         }},
        {"MTU of two bytes",
         [](Chunk& c) {
             PutLink(c, 1);
             uint16_t mtu = 1500;
             // The value's size must be exactly four bytes. This case and the next come at it from
             // below and from above.
             c.Put(IFLA_MTU, &mtu, sizeof mtu);
         }},
        {"MTU of eight bytes",
         [](Chunk& c) {
             PutLink(c, 1);
             uint64_t mtu = 1500;
             c.Put(IFLA_MTU, &mtu, sizeof mtu);
         }},
        {"operational state of four bytes",
         [](Chunk& c) {
             PutLink(c, 1);
             // The state is a single byte on the wire. A wider value is refused, not narrowed,
             // even though IF_OPER_UP would fit.
             c.PutU32(IFLA_OPERSTATE, IF_OPER_UP);
         }},
        {"empty name",
         [](Chunk& c) {
             c.Begin(RTM_NEWLINK);
             c.PutHeader(LinkHeader(1));
             // A payload of no bytes at all is an error, while a lone terminating zero, as in
             // NameLengths, is accepted and gives a name of length 0.
             c.Put(IFLA_IFNAME, "", 0);
         }},
        {"64-bit statistics cut short",
         [](Chunk& c) {
             PutLink(c, 1);
             rtnl_link_stats64 stats{};
             // One counter short of the 23 that OlderKernelStatisticsWithoutNoHandler accepts, so
             // the two tests pin the limit from both sides.
             c.Put(IFLA_STATS64, &stats, 22 * sizeof(uint64_t));
         }},
        {"32-bit statistics cut short",
         [](Chunk& c) {
             PutLink(c, 1);
             rtnl_link_stats stats{};
             c.Put(IFLA_STATS, &stats, 8);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chunk chunk;
        PutLink(chunk, 9);  // a good row first: a failed dump keeps nothing usable
        c.build(chunk);
        chunk.Done();
        LinkDump dump(8, false);
        const DumpStatus status = Parse(chunk, dump);
        EXPECT_EQ(status.state, DumpState::kFailed);
        EXPECT_EQ(status.error, EBADMSG);
    }
}

// Attributes the parser does not use must be stepped over by their length without disturbing what
// comes after them.
TEST(LinkMessage, UnknownAndNestedAttributesAreSkipped)
{
    Chunk chunk;
    PutLink(chunk, 4, "br0");
    chunk.PutU32(999, 1);  // newer than our headers
    nlattr* info = chunk.BeginNest(IFLA_LINKINFO);
    // Numbers inside a nest have their own meaning: the value of IFLA_INFO_KIND is that of
    // IFLA_ADDRESS at the top level, so the nest must be passed over as one block and not read as
    // link attributes.
    chunk.PutBytes(IFLA_INFO_KIND, std::string("bridge\0", 7));
    chunk.EndNest(info);
    // Placed behind the unknown attribute and the nest on purpose. If either were stepped over by
    // the wrong length, this MTU would not be found.
    chunk.PutU32(IFLA_MTU, 1280);
    const MIB_IFROW row = ParseOne(chunk);
    EXPECT_EQ(row.dwMtu, 1280u);
    EXPECT_EQ(row.dwDescrLen, 3u);
}

// Chunk-level behaviour: framing, the end of the dump, stray replies.
TEST(LinkDumpChunk, Framing)
{
    struct Case {
        const char* what;
        // Unlike in the malformed-message test, the loop adds no DONE. Each case closes its own
        // chunk or leaves it open, because that is part of what is tested.
        void (*build)(Chunk&);
        DumpState state;
        int error;
        uint32_t rows;  // rows collected before the outcome
    };
    const Case cases[] = {
        {"rows then done",
         [](Chunk& c) {
             PutLink(c, 1);
             PutLink(c, 2);
             c.Done();
         },
         DumpState::kDone, 0, 2},
        {"no done yet",
         [](Chunk& c) {
             PutLink(c, 1);
             PutLink(c, 2);
         },
         DumpState::kMore, 0, 2},
        {"empty chunk", [](Chunk&) {}, DumpState::kMore, 0, 0},
        {"done only", [](Chunk& c) { c.Done(); }, DumpState::kDone, 0, 0},
        {"error in the middle",
         [](Chunk& c) {
             PutLink(c, 1);
             // The kernel sends errno values negated, and the status gives them back positive.
             // Parsing stops here, so link 2 and DONE are not read and the row count stays at 1.
             c.Error(-ENOBUFS);
             PutLink(c, 2);
             c.Done();
         },
         DumpState::kFailed, ENOBUFS, 1},
        {"error that is an ack",
         [](Chunk& c) {
             PutLink(c, 1);
             // An error message with code 0 is an acknowledgement. It does not belong in a dump,
             // so it counts as malformed and not as a successful end.
             c.Error(0);
         },
         DumpState::kFailed, EBADMSG, 1},
        {"error with no errno in range", [](Chunk& c) { c.Error(-100000); }, DumpState::kFailed, EBADMSG, 0},
        {"error cut short",
         [](Chunk& c) {
             c.Begin(NLMSG_ERROR, 0);
             // Two bytes cannot hold the four-byte error code, so there is no errno to pass on and
             // EBADMSG stands in for it.
             uint16_t half = 0;
             c.PutHeader(half);
         },
         DumpState::kFailed, EBADMSG, 0},
        {"done carrying an errno",
         [](Chunk& c) {
             PutLink(c, 1);
             // DONE may carry a negative errno in its payload. The dump then counts as failed
             // although it reached its end.
             c.Done(-EMSGSIZE);
         },
         DumpState::kFailed, EMSGSIZE, 1},
        {"done without payload (old kernels)", [](Chunk& c) { c.Begin(NLMSG_DONE); }, DumpState::kDone, 0, 0},
        {"interrupted on a row",
         [](Chunk& c) {
             PutLink(c, 1);
             // The flag on one row does not stop the parser: link 2 is still collected, and the
             // interruption is reported only when DONE is reached. Two rows are therefore counted.
             c.current()->nlmsg_flags |= NLM_F_DUMP_INTR;
             PutLink(c, 2);
             c.Done();
         },
         DumpState::kInterrupted, 0, 2},
        {"interrupted on done",
         [](Chunk& c) {
             PutLink(c, 1);
             // The flag may also come on DONE alone, after rows that did not carry it.
             c.Done(0, NLM_F_MULTI | NLM_F_DUMP_INTR);
         },
         DumpState::kInterrupted, 0, 1},
        {"overrun",
         [](Chunk& c) {
             PutLink(c, 1);
             // An overrun means messages were lost, so the dump reports ENOBUFS, the same error a
             // full receive buffer gives.
             c.Begin(NLMSG_OVERRUN);
         },
         DumpState::kFailed, ENOBUFS, 1},
        {"noop and other types skipped",
         [](Chunk& c) {
             c.Begin(NLMSG_NOOP);
             // An address message without even its fixed header. It does no harm because it is
             // passed over by its type, before its payload is looked at.
             c.Begin(RTM_NEWADDR);
             c.PutU32(1, 0);
             PutLink(c, 1);
             c.Done();
         },
         DumpState::kDone, 0, 1},
        {"wrong port id", [](Chunk& c) { c.Begin(RTM_NEWLINK, NLM_F_MULTI, kSeq, kPortId + 1); },
         DumpState::kFailed, ESRCH, 0},
        {"wrong sequence",
         [](Chunk& c) {
             PutLink(c, 1);
             // A DONE belonging to another request must not end this dump, so the sequence is
             // checked before the type is acted on.
             c.Begin(NLMSG_DONE, NLM_F_MULTI, kSeq + 1);
         },
         DumpState::kFailed, EPROTO, 1},
        {"sequence and port 0 accepted",
         [](Chunk& c) {
             PutLink(c, 1);
             // Zero is let through in both fields, unlike the other mismatches above, which give
             // ESRCH or EPROTO.
             c.current()->nlmsg_seq = 0;
             c.current()->nlmsg_pid = 0;
             c.Done();
         },
         DumpState::kDone, 0, 1},
        {"message longer than the chunk",
         [](Chunk& c) {
             PutLink(c, 1);
             // The link message still claims its full length while four bytes are gone from the
             // end, so it is refused before a row is made of it.
             c.Truncate(c.size() - 4);
         },
         DumpState::kFailed, EBADMSG, 0},
        {"header cut short",
         [](Chunk& c) {
             PutLink(c, 1);
             c.Done();
             // What is left of DONE is shorter than an nlmsghdr. The link in front of it was
             // already counted, hence one row.
             c.Truncate(c.size() - 12);
         },
         DumpState::kFailed, EBADMSG, 1},
        {"length below the header",
         [](Chunk& c) {
             PutLink(c, 1);
             // A message length includes its 16-byte header, so 8 cannot be true.
             c.current()->nlmsg_len = 8;
         },
         DumpState::kFailed, EBADMSG, 0},
        {"length above INT_MAX",
         [](Chunk& c) {
             PutLink(c, 1);
             // Read as a signed int this is -2147483632, which would pass a test for being no
             // longer than the bytes left. The length has to be refused as too large.
             c.current()->nlmsg_len = 0x80000010u;
         },
         DumpState::kFailed, EBADMSG, 0},
        {"bytes after done are ignored",
         [](Chunk& c) {
             PutLink(c, 1);
             c.Done();
             PutLink(c, 2);
         },
         DumpState::kDone, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chunk chunk;
        c.build(chunk);
        LinkDump dump(8, false);
        const DumpStatus status = Parse(chunk, dump);
        EXPECT_EQ(status.state, c.state);
        EXPECT_EQ(status.error, c.error);
        // total() counts the rows seen before the outcome, also for a dump that failed. Callers
        // have to look at the state before they use rows.
        EXPECT_EQ(dump.total(), c.rows);
    }
}

// The rows and the interrupted flag gather in the LinkDump over several calls. Only the chunk with
// DONE gives the final state, and Restart is needed before the same object takes another dump.
TEST(LinkDumpChunk, DumpSpreadOverChunks)
{
    Chunk first, second;
    PutLink(first, 1);
    PutLink(first, 2);
    // current() is the message begun last, so only link 2 carries the flag and the second chunk is
    // clean.
    first.current()->nlmsg_flags |= NLM_F_DUMP_INTR;
    PutLink(second, 3);
    second.Done();
    LinkDump dump(8, false);
    EXPECT_EQ(Parse(first, dump).state, DumpState::kMore);
    // The flag seen in the first chunk still marks the dump as interrupted.
    EXPECT_EQ(Parse(second, dump).state, DumpState::kInterrupted);
    EXPECT_EQ(dump.kept(), 3u);

    dump.Restart();
    EXPECT_EQ(dump.total(), 0u);
    EXPECT_EQ(dump.kept(), 0u);
    EXPECT_FALSE(dump.interrupted);
    // The same chunk that ended as interrupted above now ends as done, which shows that the
    // earlier result came from the remembered flag.
    EXPECT_EQ(Parse(second, dump).state, DumpState::kDone);
}

TEST(LinkDumpChunk, RejectsNullAndMisalignedBuffers)
{
    Chunk chunk;
    PutLink(chunk, 1);
    chunk.Done();
    LinkDump dump(8, false);
    // The length is not zero, so it is the null pointer that is refused and not an empty chunk,
    // which would give kMore.
    EXPECT_EQ(ParseLinkDumpChunk(nullptr, 16, kSeq, kPortId, dump).error, EINVAL);
    // The vector's storage is aligned for uint32_t, so one byte further on is certain to be
    // misaligned. The two extra words make room for that shift and for the division rounding down.
    std::vector<uint32_t> shifted(chunk.size() / 4 + 2);
    auto* unaligned = reinterpret_cast<uint8_t*>(shifted.data()) + 1;
    std::memcpy(unaligned, chunk.data(), chunk.size());
    const DumpStatus status = ParseLinkDumpChunk(unaligned, chunk.size(), kSeq, kPortId, dump);
    EXPECT_EQ(status.state, DumpState::kFailed);
    EXPECT_EQ(status.error, EINVAL);
    // Both calls must give up before reading a row; otherwise the link in the copied bytes would
    // be counted.
    EXPECT_EQ(dump.total(), 0u);
}

// In dump order the first rows to arrive keep their places and later ones are only counted. By
// index, a smaller index pushes out the largest one kept.
TEST(LinkDumpRows, ChoiceByRoomAndOrder)
{
    struct Case {
        const char* what;
        std::vector<int> dumped;
        uint32_t room;
        bool byIndex;
        std::vector<uint32_t> kept;
    };
    // With room for two by index the window goes 5, then 3 5, then 1 3 when 1 arrives, and 1 2
    // when 2 arrives. The later links change nothing.
    const std::vector<int> eleven = {5, 3, 11, 1, 7, 2, 8, 4, 6, 10, 9};
    const Case cases[] = {
        {"dump order, all fit", {3, 1, 2}, 8, false, {3, 1, 2}},
        {"by index, all fit", {3, 1, 2}, 8, true, {1, 2, 3}},
        {"dump order, first eight", eleven, 8, false, {5, 3, 11, 1, 7, 2, 8, 4}},
        {"by index, smallest eight", eleven, 8, true, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"by index, smallest two", eleven, 2, true, {1, 2}},
        {"dump order, first two", eleven, 2, false, {5, 3}},
        {"by index, descending input", {9, 8, 7, 6, 5, 4, 3, 2, 1}, 3, true, {1, 2, 3}},
        {"no room", eleven, 0, true, {}},
        {"room above the table is clipped", eleven, 100, false, {5, 3, 11, 1, 7, 2, 8, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LinkDump dump(c.room, c.byIndex);
        for (int index : c.dumped) {
            MIB_IFROW row{};
            row.dwIndex = static_cast<uint32_t>(index);
            dump.Add(row);
        }
        EXPECT_EQ(KeptIndices(dump), c.kept);
        // Each row added counts towards the total, whether kept or not: with no room the window is
        // empty and the total is still 11.
        EXPECT_EQ(dump.total(), c.dumped.size());
    }
}

TEST(LinkDumpRows, EqualIndicesKeepDumpOrder)
{
    LinkDump dump(8, true);
    // The first and third rows share index 2 and are told apart by MTU 0 and 2. After sorting, the
    // one with 0 must come first, so a new row goes behind those with an equal index.
    const uint32_t dumped[] = {2, 1, 2};
    for (uint32_t i = 0; i < 3; ++i) {
        MIB_IFROW row{};
        row.dwIndex = dumped[i];
        row.dwMtu = i;  // tells the rows apart
        dump.Add(row);
    }
    ASSERT_EQ(KeptIndices(dump), (std::vector<uint32_t>{1, 2, 2}));
    EXPECT_EQ(dump.row(1).dwMtu, 0u);
    EXPECT_EQ(dump.row(2).dwMtu, 2u);
}

// Sorting must move whole rows: link 3 arrives last but ends up first, and its name has to come
// along with its index.
TEST(LinkDumpRows, RowsKeepTheirContentWhenSorted)
{
    Chunk chunk;
    PutLink(chunk, 12, "late");
    PutLink(chunk, 3, "early");
    chunk.Done();
    LinkDump dump(8, true);
    ASSERT_EQ(Parse(chunk, dump).state, DumpState::kDone);
    ASSERT_EQ(dump.kept(), 2u);
    EXPECT_STREQ(reinterpret_cast<const char*>(dump.row(0).bDescr), "early");
    EXPECT_STREQ(reinterpret_cast<const char*>(dump.row(1).bDescr), "late");
}

// The wireless flag changes the answer for Ethernet only, from 6 to 71; a loopback link stays 24
// with it. Tunnels and links without a link-layer header share 131, and types without an entry of
// their own become 1.
TEST(LinkMapping, IanaIfType)
{
    struct Case {
        uint16_t arphrd;
        bool wireless;
        uint32_t type;
    };
    const Case cases[] = {
        {ARPHRD_ETHER, false, 6},   {ARPHRD_ETHER, true, 71},        {ARPHRD_LOOPBACK, false, 24},
        {ARPHRD_PPP, false, 23},    {ARPHRD_TUNNEL, false, 131},     {ARPHRD_TUNNEL6, false, 131},
        {ARPHRD_IPGRE, false, 131}, {ARPHRD_SIT, false, 131},        {ARPHRD_IP6GRE, false, 131},
        {ARPHRD_NONE, false, 131},  {ARPHRD_INFINIBAND, false, 199}, {ARPHRD_IEEE80211_RADIOTAP, false, 1},
        {ARPHRD_CAN, false, 1},     {ARPHRD_LOOPBACK, true, 24},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IanaIfType(c.arphrd, c.wireless), c.type) << "ARPHRD " << c.arphrd;
    }
}

// The administrative flag is looked at first, then the operational state. IFF_RUNNING decides only
// when the state is unknown: it turns 2 into 5, but leaves a dormant link at 3. A state value
// outside the known range, such as 200, gives 2.
TEST(LinkMapping, OperStatus)
{
    struct Case {
        unsigned flags;
        uint8_t oper;
        uint32_t status;
    };
    const Case cases[] = {
        {0, IF_OPER_UP, 0},  // administratively down wins
        {IFF_RUNNING, IF_OPER_UP, 0},
        {IFF_UP, IF_OPER_UP, 5},
        {IFF_UP, IF_OPER_UNKNOWN, 2},
        {IFF_UP | IFF_RUNNING, IF_OPER_UNKNOWN, 5},  // loopback
        {IFF_UP | IFF_RUNNING, IF_OPER_DORMANT, 3},
        {IFF_UP, IF_OPER_DOWN, 2},
        {IFF_UP, IF_OPER_LOWERLAYERDOWN, 2},
        {IFF_UP, IF_OPER_NOTPRESENT, 2},
        {IFF_UP, IF_OPER_TESTING, 2},
        {IFF_UP, 200, 2},
    };
    for (const Case& c : cases) {
        // The cast makes the state print as a number; a uint8_t would be streamed as a character.
        EXPECT_EQ(OperStatus(c.flags, c.oper), c.status) << "flags " << c.flags << " oper " << int(c.oper);
    }
}

// Without the attribute the state is taken as unknown, so the flags decide: up and running gives
// 5, and no flags gives 0 with an administrative status of 2.
TEST(LinkMapping, MissingOperStateCountsAsUnknown)
{
    Chunk chunk;
    PutLink(chunk, 1, "lo");  // flags up and running, no IFLA_OPERSTATE
    EXPECT_EQ(ParseOne(chunk).dwOperStatus, 5u);
    Chunk down;
    down.Begin(RTM_NEWLINK);
    // This message holds only the fixed header. The lack of a name or any other attribute does not
    // make it malformed.
    down.PutHeader(LinkHeader(1, ARPHRD_LOOPBACK, 0));
    const MIB_IFROW row = ParseOne(down);
    EXPECT_EQ(row.dwAdminStatus, 2u);
    EXPECT_EQ(row.dwOperStatus, 0u);
    EXPECT_EQ(row.dwType, 24u);
}

}  // namespace
}  // namespace vantrel::rtnl

namespace vantrel::rtnl {
namespace {

// What the source compares to reuse a link's ioctl answers, and whether its
// root qdisc can hold packets at all.
TEST(LinkMessage, StateBesideTheRow)
{
    struct Case {
        const char* qdisc;  // IFLA_QDISC with its terminating zero; null: none
        bool queueless;
    };
    // The names must match as a whole: "noqueue2" and "noqu" differ from "noqueue" by a longer and
    // a shorter ending, which a prefix comparison would let pass. A link without the attribute is
    // not taken as queueless.
    const Case cases[] = {
        {"noqueue", true},   {"noop", true},  {"pfifo_fast", false},
        {"noqueue2", false}, {"noqu", false}, {nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qdisc ? c.qdisc : "no IFLA_QDISC");
        Chunk chunk;
        chunk.Begin(RTM_NEWLINK);
        chunk.PutHeader(LinkHeader(3, ARPHRD_ETHER, IFF_UP | IFF_LOWER_UP));
        chunk.Put(IFLA_IFNAME, "eth0", 5);
        chunk.PutU8(IFLA_OPERSTATE, IF_OPER_UP);
        chunk.PutU32(IFLA_CARRIER_CHANGES, 7);
        if (c.qdisc)
            chunk.Put(IFLA_QDISC, c.qdisc, std::strlen(c.qdisc) + 1);
        chunk.Done();
        LinkDump dump(8, false);
        ASSERT_EQ(Parse(chunk, dump).state, DumpState::kDone);
        ASSERT_EQ(dump.kept(), 1u);
        const LinkState& state = dump.state(0);
        EXPECT_EQ(state.flags, unsigned{IFF_UP | IFF_LOWER_UP});
        EXPECT_EQ(state.type, ARPHRD_ETHER);
        EXPECT_EQ(state.operState, IF_OPER_UP);
        EXPECT_EQ(state.carrierChanges, 7u);
        EXPECT_EQ(state.queueless, c.queueless);
    }
}

// A qdisc name without its terminating zero or a carrier count of the wrong
// size is passed over: the rest of the row is read.
TEST(LinkMessage, MalformedStateAttributesAreIgnored)
{
    Chunk chunk;
    chunk.Begin(RTM_NEWLINK);
    chunk.PutHeader(LinkHeader(3));
    chunk.Put(IFLA_IFNAME, "eth0", 5);
    // Seven bytes are the letters alone. An interface name is accepted without its zero, but a
    // qdisc name is not, so queueless stays false.
    chunk.Put(IFLA_QDISC, "noqueue", 7);
    // One byte where four are expected. For the MTU a wrong size fails the dump; here the value is
    // dropped and the count stays 0.
    chunk.PutU8(IFLA_CARRIER_CHANGES, 9);
    chunk.Done();
    LinkDump dump(8, false);
    ASSERT_EQ(Parse(chunk, dump).state, DumpState::kDone);
    EXPECT_FALSE(dump.state(0).queueless);
    EXPECT_EQ(dump.state(0).carrierChanges, 0u);
    EXPECT_EQ(dump.row(0).dwIndex, 3u);
}

// Sorting by index moves each row's state with it.
TEST(LinkDumpRows, StateFollowsItsRowWhenSorted)
{
    // Room for two of three: 9 and 4 arrive and become 4 9, then 6 pushes out 9. The states 40 and
    // 60 must remain, so both sorting and eviction have to carry the state along.
    LinkDump dump(2, true);
    for (uint32_t index : {9u, 4u, 6u}) {
        MIB_IFROW row{};
        row.dwIndex = index;
        LinkState state;
        state.carrierChanges = index * 10;
        dump.Add(row, state);
    }
    ASSERT_EQ(dump.kept(), 2u);
    EXPECT_EQ(dump.state(0).carrierChanges, 40u);
    EXPECT_EQ(dump.state(1).carrierChanges, 60u);
}

}  // namespace
}  // namespace vantrel::rtnl

#include <memory>

#include "core/linux/DumpLoop.h"

namespace vantrel::rtnl {
namespace {

// ---- every link of a dump in the counter table ----

// Where a link message carries its octets.
enum class Octets {
    k64,        // IFLA_STATS64
    k32,        // IFLA_STATS only, as older kernels send
    k32Then64,  // both, the 32-bit copy first and holding other figures
    kNone,      // neither attribute
};

// Lies outside the range of the one-byte attribute, so it cannot be mistaken for a real state.
// This is why CountedLink holds its state as an int.
constexpr int kNoOperState = -1;

// Holds what goes into the message and, beside it, what the counter table should list for it. The
// two sets of octets differ when no statistics are sent: br0 has 999 as input and lists 0.
struct CountedLink {
    int index;
    // Not owned: the text has to live until PutCountedLink has written it into the chunk.
    const char* name;
    unsigned flags;
    int operState;  // IFLA_OPERSTATE, or kNoOperState
    Octets octets;
    uint64_t in, out;  // as sent
    // What the counter table lists.
    uint64_t listedIn, listedOut;
    uint32_t operStatus;  // RFC 2863
};

// Writes one link from its description. With extraFlags a test can mark the message, for example
// as part of an interrupted dump.
void PutCountedLink(Chunk& chunk, const CountedLink& link, uint16_t extraFlags = 0)
{
    chunk.Begin(RTM_NEWLINK, NLM_F_MULTI | extraFlags);
    chunk.PutHeader(LinkHeader(link.index, ARPHRD_ETHER, link.flags));
    chunk.Put(IFLA_IFNAME, link.name, std::strlen(link.name) + 1);
    if (link.operState != kNoOperState)
        chunk.PutU8(IFLA_OPERSTATE, static_cast<uint8_t>(link.operState));
    rtnl_link_stats64 wide{};
    wide.rx_bytes = link.in;
    wide.tx_bytes = link.out;
    rtnl_link_stats narrow{};
    // The narrow copy holds the low 32 bits, so 2^32 + 5 would become 5. Links sent with k32 alone
    // must use octets below 2^32 to be listed as given.
    narrow.rx_bytes = static_cast<uint32_t>(link.in);
    narrow.tx_bytes = static_cast<uint32_t>(link.out);
    switch (link.octets) {
    case Octets::k64:
        chunk.Put(IFLA_STATS64, &wide, sizeof wide);
        break;
    case Octets::k32:
        chunk.Put(IFLA_STATS, &narrow, sizeof narrow);
        break;
    case Octets::k32Then64:
        // The kernel's 32-bit copy is the wide one cut short; here it even
        // differs, so taking it would show.
        narrow.rx_bytes = 17;
        narrow.tx_bytes = 19;
        chunk.Put(IFLA_STATS, &narrow, sizeof narrow);
        chunk.Put(IFLA_STATS64, &wide, sizeof wide);
        break;
    case Octets::kNone:
        // Nothing is sent, so in and out have no effect and the table should show 0 for both.
        break;
    }
}

// The ull suffix makes the shift 64 bits wide; shifting a 32-bit 1 by 32 would be undefined.
constexpr uint64_t k2To32 = 1ull << 32;

// Nine links in a dump order that is not index order, with every kind of
// octet attribute and operational state.
const std::vector<CountedLink>& NineLinks()
{
    // clang-format off
    static const std::vector<CountedLink> links = {
        {7, "eth0", IFF_UP | IFF_RUNNING | IFF_LOWER_UP, IF_OPER_UP, Octets::k64,
         k2To32 + 0x2345'6789, 5'000'000'000, k2To32 + 0x2345'6789, 5'000'000'000, 1},
        {3, "wlan0", IFF_UP, IF_OPER_DORMANT, Octets::k64, 1ull << 40, 3, 1ull << 40, 3, 5},
        {1, "lo", IFF_UP | IFF_RUNNING | IFF_LOOPBACK, kNoOperState, Octets::k32, 123456, 4294967295u,
         123456, 4294967295u, 1},
        {12, "veth1", IFF_UP, IF_OPER_LOWERLAYERDOWN, Octets::k32Then64, k2To32 + 5, 6 * k2To32,
         k2To32 + 5, 6 * k2To32, 7},
        {2, "br0", 0, IF_OPER_DOWN, Octets::kNone, 999, 999, 0, 0, 2},
        {30, "tun0", IFF_UP, IF_OPER_NOTPRESENT, Octets::k64, UINT64_MAX, UINT64_MAX - 1, UINT64_MAX,
         UINT64_MAX - 1, 6},
        {9, "test0", IFF_UP | IFF_RUNNING, IF_OPER_TESTING, Octets::k64, 10, 20, 10, 20, 3},
        {4, "ppp0", IFF_UP, IF_OPER_UNKNOWN, Octets::k64, 0, 0, 0, 0, 4},
        {5, "bond0", IFF_UP, IF_OPER_DOWN, Octets::k64, 7 * k2To32 + 1, 1, 7 * k2To32 + 1, 1, 2},
    };
    // clang-format on
    return links;
}

::testing::AssertionResult ListsInDumpOrder(const CounterTable& table, const std::vector<CountedLink>& links)
{
    // The count is compared first, so the loop below visits only rows that the table has filled.
    if (table.count != links.size())
        return ::testing::AssertionFailure()
               << table.count << " rows listed, " << links.size() << " in the dump";
    for (size_t i = 0; i < links.size(); ++i) {
        const CounterRow& row = table.rows[i];
        const CountedLink& link = links[i];
        // For a link the id and the index are the same number, and the description is left empty;
        // the name alone identifies it to a reader.
        if (row.Name() != link.name || row.id != static_cast<uint64_t>(link.index) ||
            row.index != static_cast<uint32_t>(link.index) || !row.Description().empty() ||
            row.inOctets != link.listedIn || row.outOctets != link.listedOut ||
            row.operStatus != link.operStatus)
            return ::testing::AssertionFailure()
                   << "row " << i << ": " << row.Name() << " id " << row.id << " index " << row.index
                   << " in " << row.inOctets << " out " << row.outOctets << " oper " << row.operStatus
                   << ", expected " << link.name << " index " << link.index << " in " << link.listedIn
                   << " out " << link.listedOut << " oper " << link.operStatus;
    }
    return ::testing::AssertionSuccess();
}

// Whatever rows the window keeps, and in whatever order, the counter table
// lists every link as the dump brought it.
TEST(LinkDumpCounters, EveryLinkListedInDumpOrder)
{
    struct Case {
        const char* what;
        uint32_t room;
        bool byIndex;
        std::vector<uint32_t> kept;
    };
    const Case cases[] = {
        {"the window's eight in dump order", 8, false, {7, 3, 1, 12, 2, 30, 9, 4}},
        {"the window's eight smallest indices", 8, true, {1, 2, 3, 4, 5, 7, 9, 12}},
        {"the window's two smallest indices", 2, true, {1, 2}},
        {"no window rows: the counter read alone", 0, false, {}},
    };
    const std::vector<CountedLink>& links = NineLinks();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Three chunks of three, as a dump arrives over several receives.
        std::vector<Chunk> chunks(3);
        // Three links go into each chunk: links 0 to 2 into the first, 3 to 5 into the second and
        // 6 to 8 into the last. DONE is added to the last chunk only.
        for (size_t i = 0; i < links.size(); ++i)
            PutCountedLink(chunks[i / 3], links[i]);
        chunks.back().Done();
        auto table = std::make_unique<CounterTable>();
        table->total = table->count = 77;  // a table used before: the dump starts it again
        LinkDump dump(c.room, c.byIndex);
        // The table must be attached before Restart, because the dump is what clears the old
        // counts of 77. Were they left, the total would not come out as 9.
        dump.counters = table.get();
        dump.Restart();  // as each dump begins
        for (size_t i = 0; i < chunks.size(); ++i) {
            const DumpStatus status = Parse(chunks[i], dump);
            ASSERT_EQ(status.state, i + 1 < chunks.size() ? DumpState::kMore : DumpState::kDone)
                << "chunk " << i << " error " << status.error;
        }
        EXPECT_TRUE(ListsInDumpOrder(*table, links));
        EXPECT_EQ(table->total, 9u);
        EXPECT_FALSE(table->Overflowed());
        // The window and the table are filled from the same messages but choose separately: with
        // no room here the window is empty, while the table above still lists nine links.
        EXPECT_EQ(KeptIndices(dump), c.kept);
        EXPECT_EQ(dump.total(), 9u);
    }
}

// The same inputs as OperStatus on another scale. The two part over values they do not know: 200
// counts as unknown here, so it gives 4, or 1 when the link is running, whereas OperStatus gives
// 2. Only links that are administratively up get this far.
TEST(LinkMapping, Rfc2863OperStatus)
{
    struct Case {
        unsigned flags;
        uint8_t oper;
        uint32_t status;
    };
    const Case cases[] = {
        {0, IF_OPER_UP, 2},  // administratively down is down, whatever the state says
        {IFF_RUNNING, IF_OPER_UP, 2},
        {IFF_UP, IF_OPER_UP, 1},
        {IFF_UP, IF_OPER_DOWN, 2},
        {IFF_UP, IF_OPER_TESTING, 3},
        {IFF_UP, IF_OPER_UNKNOWN, 4},
        {IFF_UP | IFF_RUNNING, IF_OPER_UNKNOWN, 1},  // loopback, and drivers without carrier
        {IFF_UP, IF_OPER_DORMANT, 5},
        {IFF_UP, IF_OPER_NOTPRESENT, 6},
        {IFF_UP, IF_OPER_LOWERLAYERDOWN, 7},
        {IFF_UP, 200, 4},
        {IFF_UP | IFF_RUNNING, 200, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rfc2863OperStatus(c.flags, c.oper), c.status)
            << "flags " << c.flags << " oper " << int(c.oper);
    }
}

// A system with more links than the table holds: the first ones in dump
// order, and how many there were.
TEST(LinkDumpCounters, MoreLinksThanTheTableHolds)
{
    struct Case {
        uint32_t links;
        uint32_t count;
        bool overflowed;
    };
    // The cases sit on both sides of the limit: a table that is exactly full has not overflowed,
    // and one link more makes it so without raising the count.
    const Case cases[] = {
        {9, 9, false},
        {kCounterTableCapacity, kCounterTableCapacity, false},
        {kCounterTableCapacity + 1, kCounterTableCapacity, true},
        {300, kCounterTableCapacity, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.links << " links");
        // Indices from the top down, so dump order and index order differ;
        // 40 links a chunk, as a 32 KiB receive holds.
        std::vector<Chunk> chunks((c.links + 39) / 40);
        // The number of chunks is rounded up, so 300 links need (300 + 39) / 40 = 8. Link i goes
        // into chunk i / 40, which leaves DONE to follow the last link.
        for (uint32_t i = 0; i < c.links; ++i) {
            const std::string name = "l" + std::to_string(i);
            // The octets hold i in both 32-bit halves, so a value that was cut short or came from
            // another row would not match. The listed fields are left at 0, as the checks below
            // work out their own figures.
            PutCountedLink(chunks[i / 40], {static_cast<int>(1000 - i), name.c_str(), IFF_UP, IF_OPER_UP,
                                            Octets::k64, i * k2To32 + i, i, 0, 0, 0});
        }
        chunks.back().Done();
        auto table = std::make_unique<CounterTable>();
        LinkDump dump(8, true);
        dump.counters = table.get();
        // Every chunk but the last gives kMore and the last gives kDone, so the test asks only
        // that none fails.
        for (const Chunk& chunk : chunks)
            ASSERT_NE(Parse(chunk, dump).state, DumpState::kFailed);
        EXPECT_EQ(table->count, c.count);
        EXPECT_EQ(table->total, c.links);
        EXPECT_EQ(table->Overflowed(), c.overflowed);
        for (uint32_t i = 0; i < table->count; ++i) {
            const CounterRow& row = table->rows[i];
            ASSERT_EQ(row.index, 1000 - i) << "row " << i;
            ASSERT_EQ(row.Name(), "l" + std::to_string(i)) << "row " << i;
            ASSERT_EQ(row.inOctets, i * k2To32 + i) << "row " << i;
        }
        // The window still keeps its eight smallest indices, over all links.
        EXPECT_EQ(dump.kept(), 8u);
        // With 300 links the indices run from 1000 down to 701, and the smallest arrives last.
        // Once the table is full that link is no longer listed there, yet the window must still
        // take it in.
        EXPECT_EQ(dump.row(0).dwIndex, 1000 - c.links + 1);
        EXPECT_EQ(dump.total(), c.links);
    }
}

// The kernel flags a dump that links changed under as interrupted, and the
// dump is made again: only the last one's links are listed.
TEST(LinkDumpCounters, RepeatedDumpListsEachLinkOnce)
{
    // One receive: the links of a chunk, and whether it ends the dump.
    struct Receive {
        std::vector<const char*> names;
        bool done;
        bool interrupted;
    };
    struct Case {
        const char* what;
        std::vector<Receive> receives;
        std::vector<const char*> listed;
        // How often a dump has to be asked for, which is not the number of receives: the case with
        // two chunks uses three receives for two requests, since the flagged dump is read to its
        // end first.
        size_t requests;
    };
    const Case cases[] = {
        {"interrupted, then whole",
         {{{"lo", "va", "vb"}, true, true}, {{"lo", "va", "vb"}, true, false}},
         {"lo", "va", "vb"},
         2},
        {"a link made during the first",
         {{{"lo", "va"}, true, true}, {{"lo", "va", "vb"}, true, false}},
         {"lo", "va", "vb"},
         2},
        {"a link deleted during the first",
         {{{"lo", "va", "vb", "vc"}, true, true}, {{"lo", "vc"}, true, false}},
         {"lo", "vc"},
         2},
        {"flagged in the first of two chunks",
         {{{"lo", "va"}, false, true}, {{"vb"}, true, false}, {{"lo", "va", "vb"}, true, false}},
         {"lo", "va", "vb"},
         2},
        {"interrupted twice",
         {{{"lo"}, true, true}, {{"lo", "va"}, true, true}, {{"lo", "va", "vb"}, true, false}},
         {"lo", "va", "vb"},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The two lambdas share these: next walks through the scripted receives over all requests,
        // and current carries the sequence from the latest send to the replies.
        size_t next = 0;
        size_t requests = 0;
        uint32_t current = 0;
        auto send = [&](uint32_t seq) {
            ++requests;
            current = seq;
            return 0;
        };
        auto receive = [&](uint8_t* buffer, size_t capacity) -> ssize_t {
            // Ends the script with a read of 0 bytes instead of indexing past the last receive.
            if (next == c.receives.size())
                return 0;
            const Receive& receive = c.receives[next++];
            Chunk chunk;
            // Numbering starts again with each receive, so the checks below compare names and not
            // indices.
            int index = 1;
            for (const char* name : receive.names)
                PutCountedLink(chunk, {index++, name, IFF_UP, IF_OPER_UP, Octets::k64, 1, 2, 0, 0, 0},
                               receive.interrupted ? NLM_F_DUMP_INTR : 0);
            if (receive.done)
                chunk.Done(0, NLM_F_MULTI | (receive.interrupted ? NLM_F_DUMP_INTR : 0));
            // RunDump picks a sequence for each request, so the replies are stamped with the
            // latest one. A reply carrying another nonzero sequence would be refused with EPROTO,
            // as in the Framing cases. The step is rounded up to the netlink alignment, because a
            // message may end off a 4-byte boundary.
            for (size_t at = 0; at < chunk.size();) {
                auto* nlh = reinterpret_cast<nlmsghdr*>(chunk.bytes() + at);
                nlh->nlmsg_seq = current;
                at += NLMSG_ALIGN(nlh->nlmsg_len);
            }
            EXPECT_LE(chunk.size(), capacity);
            std::memcpy(buffer, chunk.data(), chunk.size());
            return static_cast<ssize_t>(chunk.size());
        };
        auto table = std::make_unique<CounterTable>();
        LinkDump dump(8, true);
        dump.counters = table.get();
        uint32_t seq = 0;
        ASSERT_EQ(RunDump(dump, ParseLinkDumpChunk, seq, kPortId, send, receive), 0);
        EXPECT_EQ(requests, c.requests);
        std::vector<std::string> listed;
        // Names are copied into strings so that the whole list can be compared, order included.
        for (uint32_t i = 0; i < table->count; ++i)
            listed.emplace_back(table->rows[i].Name());
        EXPECT_EQ(listed, std::vector<std::string>(c.listed.begin(), c.listed.end()));
        // Both totals must cover the last dump only. In the case interrupted twice, counts that
        // were not cleared would add up to 1 + 2 + 3 = 6 instead of 3.
        EXPECT_EQ(table->total, c.listed.size());
        EXPECT_EQ(dump.total(), c.listed.size());
    }
}

}  // namespace
}  // namespace vantrel::rtnl
