// One fuzz input is the raw bytes of a netlink dump reply, as the kernel sends
// them on an rtnetlink socket. It is fed to the link parser (in dump order and
// by index, with several amounts of room, whole and in two chunks) and to the
// queueing-discipline parser, and drives the dump loop over a scripted
// socket. Besides memory errors, which the sanitizers
// catch, every result is checked for what a caller relies on; a broken
// promise traps, so the fuzzer keeps the input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/report/ReportText.h"
#include "core/linux/DumpLoop.h"
#include "core/counters/CounterTable.h"
#include "core/linux/LinkMessages.h"
#include "core/linux/QdiscMessages.h"

namespace {

using vantrel::rtnl::DumpState;
using vantrel::rtnl::DumpStatus;
using vantrel::rtnl::LinkDump;
using vantrel::rtnl::ParseLinkDumpChunk;
using vantrel::rtnl::ParseQdiscDumpChunk;
using vantrel::rtnl::QdiscDump;

void Require(bool promise, const char* what)
{
    if (!promise) {
        std::fprintf(stderr, "netlink fuzz target: broken promise: %s\n", what);
        __builtin_trap();
    }
}

void CheckStatus(const DumpStatus& status)
{
    Require((status.state == DumpState::kFailed) == (status.error != 0),
            "an error code exactly when the dump failed");
}

// What the window and the text functions rely on in every kept row.
void CheckRow(const MIB_IFROW& row)
{
    Require(row.dwPhysAddrLen <= kMaxPhysAddrLen, "address of at most 8 bytes");
    Require(row.dwDescrLen <= kMaxIfDescrLen, "description of at most 256 bytes");
    const void* zero = std::memchr(row.bDescr, 0, sizeof(row.bDescr));
    const size_t textLen = zero ? static_cast<const uint8_t*>(zero) - row.bDescr : sizeof(row.bDescr);
    Require(textLen == row.dwDescrLen, "description length counts the name's bytes");
    Require(row.dwSpeed == 0 && row.dwOutQLen == 0 && row.dwLastChange == 0,
            "fields the parser does not own stay 0");
    const TIfRateRecord record{};
    Require(InterfacePageLines(row, record).size() == kInterfacePageLineCount, "28 page lines");
    Require(AllPageLines(row, record).size() == kAllPageBlockLineCount, "6 lines on All");
    Require(DescrText(row).size() == row.dwDescrLen, "the text shows the whole name");
}

std::vector<uint32_t> Indices(const LinkDump& dump)
{
    std::vector<uint32_t> indices;
    for (uint32_t i = 0; i < dump.kept(); ++i) {
        indices.push_back(dump.row(i).dwIndex);
    }
    return indices;
}

// Feeds [data, data+len) as one chunk, or as two when split is inside it.
template <typename Dump, typename Parse>
DumpStatus Feed(const uint8_t* data, size_t len, size_t split, Dump& dump, Parse parse)
{
    if (split == 0 || split >= len) {
        return parse(data, len, 0, 0, dump);
    }
    const DumpStatus first = parse(data, split, 0, 0, dump);
    CheckStatus(first);
    if (first.state != DumpState::kMore) {
        return first;
    }
    return parse(data + split, len - split, 0, 0, dump);
}

DumpStatus ParseLinks(const uint8_t* data, size_t len, size_t split, LinkDump& dump)
{
    const DumpStatus status = Feed(data, len, split, dump, ParseLinkDumpChunk);
    CheckStatus(status);
    Require(dump.kept() <= dump.room(), "never more rows than room");
    Require(dump.kept() == std::min(dump.total(), dump.room()), "keeps as many rows as fit");
    for (uint32_t i = 0; i < dump.kept(); ++i) {
        CheckRow(dump.row(i));
    }
    if (dump.byIndex()) {
        const std::vector<uint32_t> indices = Indices(dump);
        Require(std::is_sorted(indices.begin(), indices.end()), "by index means ascending");
    }
    return status;
}

void FuzzLinks(const uint8_t* data, size_t len, size_t split)
{
    LinkDump inOrder(kIfTableCapacity, false);
    const DumpStatus inOrderStatus = ParseLinks(data, len, split, inOrder);
    LinkDump byIndex(kIfTableCapacity, true);
    const DumpStatus byIndexStatus = ParseLinks(data, len, split, byIndex);
    LinkDump fewByIndex(3, true);
    ParseLinks(data, len, split, fewByIndex);
    // Every link also listed with its 64-bit counters, as while the graph
    // is open: the same links in dump order, each counted once.
    static CounterTable counters;
    counters.Clear();
    LinkDump none(0, true);
    none.counters = &counters;
    ParseLinks(data, len, split, none);
    Require(counters.total == none.total(), "every link listed with its counters");
    Require(counters.count == std::min(counters.total, kCounterTableCapacity), "as many as fit");
    for (uint32_t i = 0; i < inOrder.kept() && i < counters.count; ++i)
        Require(counters.rows[i].index == inOrder.row(i).dwIndex &&
                    static_cast<uint32_t>(counters.rows[i].inOctets) == inOrder.row(i).dwInOctets,
                "the counters' links are the rows' in dump order, their octets the same cut to 32 bits");

    // The order asked for changes which rows are kept, never whether the dump parses.
    Require(inOrderStatus.state == byIndexStatus.state && inOrderStatus.error == byIndexStatus.error,
            "same outcome in either order");
    Require(inOrder.total() == byIndex.total() && none.total() == byIndex.total(),
            "every row counted whatever the room");

    // By index the rows are the smallest indices: sorting all rows and keeping
    // the first ones gives the same, and fewer rows are a prefix of more.
    std::vector<uint32_t> sorted = Indices(inOrder);
    if (inOrder.total() <= kIfTableCapacity) {
        std::sort(sorted.begin(), sorted.end());
        Require(sorted == Indices(byIndex), "by index keeps the smallest indices");
    }
    const std::vector<uint32_t> many = Indices(byIndex);
    const std::vector<uint32_t> few = Indices(fewByIndex);
    Require(few.size() <= many.size() && std::equal(few.begin(), few.end(), many.begin()),
            "fewer rows by index are the first of more");
}

void FuzzQdiscs(const uint8_t* data, size_t len, size_t split)
{
    QdiscDump dump;
    for (uint32_t ifindex = 1; ifindex <= kIfTableCapacity; ++ifindex) {
        Require(dump.Want(ifindex), "room for eight interfaces");
    }
    Require(!dump.Want(kIfTableCapacity + 1), "no room for a ninth");
    const DumpStatus status = Feed(data, len, split, dump, ParseQdiscDumpChunk);
    CheckStatus(status);
    Require(dump.QueueLength(0) == 0 && dump.QueueLength(kIfTableCapacity + 1) == 0,
            "no queue length for an interface not asked for");
}

// The whole dump loop over a scripted socket that hands out the input one
// message per read (as its headers say), then reports the end of the reads.
// A dump flagged as interrupted is repeated on what follows.
void FuzzDumpLoop(const uint8_t* data, size_t size)
{
    size_t offset = 0;
    bool sawDone = false;
    auto receive = [&](uint8_t* buffer, size_t capacity) -> ssize_t {
        if (offset >= size) {
            return 0;
        }
        size_t take = size - offset;
        if (take >= sizeof(nlmsghdr)) {
            nlmsghdr header;
            std::memcpy(&header, data + offset, sizeof(header));
            const size_t aligned = NLMSG_ALIGN(static_cast<size_t>(header.nlmsg_len));
            if (header.nlmsg_len >= sizeof(nlmsghdr) && aligned < take) {
                take = aligned;
            }
            sawDone = sawDone || header.nlmsg_type == NLMSG_DONE;
        }
        take = std::min(take, capacity);
        std::memcpy(buffer, data + offset, take);
        offset += take;
        return static_cast<ssize_t>(take);
    };
    uint32_t seq = 0;
    int sends = 0;
    auto send = [&sends](uint32_t) {
        ++sends;
        return 0;
    };
    LinkDump links(kIfTableCapacity, true);
    const int error = vantrel::rtnl::RunDump(links, ParseLinkDumpChunk, seq, 0, send, receive);
    Require(sends >= 1 && sends <= vantrel::rtnl::kDumpTries, "a few tries at most");
    Require(error != 0 || sawDone, "no table from a dump that never says done");
    if (error == 0) {
        Require(links.kept() == std::min(links.total(), links.room()), "a finished dump keeps its rows");
        for (uint32_t i = 0; i < links.kept(); ++i) {
            CheckRow(links.row(i));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A receive buffer is 4-byte aligned; operator new gives at least that.
    // The copy is exactly as long as the input, so any read past it is caught.
    const std::vector<uint8_t> copy(data, data + size);
    const uint8_t* buffer = copy.data();

    // A split in the middle, on a 4-byte boundary as datagrams are.
    const size_t split = (size / 2) & ~static_cast<size_t>(3);
    for (const size_t at : {size_t{0}, split}) {
        FuzzLinks(buffer, size, at);
        FuzzQdiscs(buffer, size, at);
    }
    FuzzDumpLoop(buffer, size);
    return 0;
}
