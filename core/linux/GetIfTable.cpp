// This system's table source: the kernel's interface table over rtnetlink.
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <mutex>

#include <linux/if_arp.h>
#include <unistd.h>

#include "EthtoolQuery.h"
#include "IfTableSnapshot.h"
#include "LastChangeTable.h"
#include "LinkMessages.h"
#include "QdiscMessages.h"
#include "RouteSocket.h"

namespace vantrel::rtnl {
namespace {

constexpr uint32_t kInvalidParameter = 87;
constexpr size_t kRowOffset = offsetof(MIB_IFTABLE, table);

uint32_t RowsThatFit(uint32_t size) {
    if (size < kRowOffset) return 0;
    return std::min<uint32_t>((size - kRowOffset) / sizeof(MIB_IFROW), kIfTableCapacity);
}

// The kernel reports no time of the last operational change, so the source
// remembers each interface's state between reads to tell when it changed.
// It is the only state kept across calls; the mutex covers callers on
// several threads.
struct LastChangeMemory {
    std::mutex mutex;
    LastChangeTable table;
};
LastChangeMemory& Memory() {
    static LastChangeMemory memory;
    return memory;
}

// Fills what the link dump does not carry into the kept rows.
void CompleteRows(LinkDump& links, const QdiscDump& qdiscs) {
    const int fd = OpenQuerySocket();
    for (uint32_t i = 0; i < links.kept(); ++i) {
        MIB_IFROW& row = links.row(i);
        row.dwOutQLen = qdiscs.QueueLength(row.dwIndex);
        // bDescr is zero-terminated whenever the name is short enough for an ioctl.
        const char* name = reinterpret_cast<const char*>(row.bDescr);
        if (row.dwDescrLen < kMaxIfDescrLen) {
            row.dwSpeed = SpeedBitsPerSecond(EthtoolSpeedMbps(fd, name));
            // IFLA_WIRELESS only comes with wireless events, never in a dump.
            if (row.dwType == IanaIfType(ARPHRD_ETHER, false) && IsWireless(fd, name)) {
                row.dwType = IanaIfType(ARPHRD_ETHER, true);
            }
        }
    }
    if (fd >= 0) close(fd);

    const uint32_t now = BootTimeCentiseconds();
    LastChangeMemory& memory = Memory();
    std::lock_guard<std::mutex> lock(memory.mutex);
    for (uint32_t i = 0; i < links.kept(); ++i) {
        MIB_IFROW& row = links.row(i);
        row.dwLastChange = memory.table.Observe(row.dwIndex, row.dwOperStatus, now);
    }
}

}  // namespace
}  // namespace vantrel::rtnl

uint32_t GetIfTable(MIB_IFTABLE* table, uint32_t* size, bool order) {
    using namespace vantrel::rtnl;
    if (table == nullptr || size == nullptr) return kInvalidParameter;

    LinkDump links(RowsThatFit(*size), order);
    QdiscDump qdiscs;
    {
        RouteSocket socket;
        if (const int error = socket.Open()) return static_cast<uint32_t>(error);
        if (const int error = socket.DumpLinks(links)) return static_cast<uint32_t>(error);
        if (links.kept() > 0) {
            for (uint32_t i = 0; i < links.kept(); ++i) qdiscs.Want(links.row(i).dwIndex);
            if (const int error = socket.DumpQdiscs(qdiscs)) return static_cast<uint32_t>(error);
        }
    }
    CompleteRows(links, qdiscs);

    // Only the bytes the caller said it has are written.
    if (*size >= kRowOffset) {
        table->dwNumEntries = links.kept();
        for (uint32_t i = 0; i < links.kept(); ++i) table->table[i] = links.row(i);
    }
    // *size stays as it was: our table never holds more than eight rows, so
    // the byte count of the whole table would be no size worth retrying with.
    return links.total() > links.kept() ? kErrorInsufficientBuffer : kNoError;
}
