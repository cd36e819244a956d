// This system's table source: the kernel's interface table over rtnetlink.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <linux/if_arp.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include "EthtoolQuery.h"
#include "IfTableSnapshot.h"
#include "LastChangeTable.h"
#include "LinkAnswers.h"
#include "LinkMessages.h"
#include "QdiscMessages.h"
#include "RouteSocket.h"
#include "SourceState.h"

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
// Its sockets and the ioctl answers are kept too, since opening the sockets
// and asking the drivers again cost more than the dump itself. All of it is
// the state of one process in one network namespace; the mutex covers
// callers on several threads.
struct SourceMemory {
    std::mutex mutex;
    LastChangeTable table;
    RouteSocket route;
    KeptDescriptor query;  // the ioctl socket
    LinkAnswers answers;
    FileIdentity netns;
    uint64_t asked = 0;
};
// Set in a child made by fork(): the sockets it inherited are the parent's
// too. Checked by the next read rather than a getpid() in every read.
std::atomic<bool> forked{false};

SourceMemory& Memory() {
    static SourceMemory memory;
    static const bool watching = pthread_atfork(nullptr, nullptr, [] { forked = true; }) == 0;
    static_cast<void>(watching);
    return memory;
}

// The calling thread's network namespace; zero when /proc cannot tell, and
// then nothing is kept.
FileIdentity CurrentNetns() {
    struct stat st{};
    if (stat("/proc/thread-self/ns/net", &st) != 0) return {};
    return {st.st_dev, st.st_ino};
}

// The ioctl socket, opened when a row needs asking; -1 when none can be had.
int QuerySocket(SourceMemory& memory) {
    if (memory.query.Holds()) return memory.query.fd();
    // A number closed behind our back may hold someone else's file by now.
    memory.query.Abandon();
    const int fd = OpenQuerySocket();
    if (fd < 0) return -1;
    memory.query.Keep(fd, true);
    return memory.query.fd();
}

// Makes sure the kept sockets belong to this process and namespace and that
// the rtnetlink one is open. 0 or errno.
int PrepareRouteSocket(SourceMemory& memory, bool& fresh) {
    const FileIdentity netns = CurrentNetns();
    if (forked.exchange(false)) {
        // Copies inherited over fork(): closing ours leaves the parent's open,
        // and replies to either must not reach the other.
        memory.route.Close();
        memory.query.Close();
    }
    if (!(memory.netns == netns) || netns == FileIdentity{}) {
        memory.route.Close();
        memory.query.Close();
        memory.answers.Clear();  // indices name other links in another namespace
    }
    memory.netns = netns;

    fresh = false;
    if (memory.route.open()) {
        // With no descriptor left the read fails, as it always did when it
        // opened its socket; a number closed behind our back is opened anew.
        const int probe = fcntl(memory.route.fd(), F_DUPFD_CLOEXEC, 0);
        if (probe >= 0) {
            close(probe);
            return 0;
        }
        if (errno != EBADF) return errno;
        memory.route.Abandon();
    }
    fresh = true;
    return memory.route.Open(true);
}

int DumpBoth(RouteSocket& route, LinkDump& links, QdiscDump& qdiscs) {
    if (const int error = route.DumpLinks(links)) return error;
    // Skipped when every kept row's root qdisc never holds a packet.
    bool needQdiscs = false;
    for (uint32_t i = 0; i < links.kept(); ++i) {
        qdiscs.Want(links.row(i).dwIndex);
        needQdiscs = needQdiscs || !links.state(i).queueless;
    }
    return needQdiscs ? route.DumpQdiscs(qdiscs) : 0;
}

// Fills what the link dump does not carry into the kept rows.
void CompleteRows(SourceMemory& memory, LinkDump& links, const QdiscDump& qdiscs) {
    LinkAnswers answers;
    for (uint32_t i = 0; i < links.kept(); ++i) {
        MIB_IFROW& row = links.row(i);
        row.dwOutQLen = qdiscs.QueueLength(row.dwIndex);
        // bDescr is zero-terminated whenever the name is short enough for an ioctl.
        const char* name = reinterpret_cast<const char*>(row.bDescr);
        if (row.dwDescrLen >= kMaxIfDescrLen) continue;
        const LinkState& state = links.state(i);
        LinkAnswers::Answer answer;
        if (const LinkAnswers::Answer* kept = memory.answers.Find(row, state)) {
            answer = *kept;
        } else {
            const int fd = QuerySocket(memory);
            answer.speed = SpeedBitsPerSecond(EthtoolSpeedMbps(fd, name));
            // IFLA_WIRELESS only comes with wireless events, never in a dump.
            answer.wireless = row.dwType == IanaIfType(ARPHRD_ETHER, false) && IsWireless(fd, name);
            // Without a socket nothing was asked: ask again next time.
            if (fd < 0) {
                row.dwSpeed = answer.speed;
                continue;
            }
            ++memory.asked;
        }
        row.dwSpeed = answer.speed;
        if (answer.wireless) row.dwType = IanaIfType(ARPHRD_ETHER, true);
        answers.Keep(row, state, answer);
    }
    memory.answers = answers;

    const uint32_t now = BootTimeCentiseconds();
    for (uint32_t i = 0; i < links.kept(); ++i) {
        MIB_IFROW& row = links.row(i);
        row.dwLastChange = memory.table.Observe(row.dwIndex, row.dwOperStatus, now);
    }
}

// Reads into links and qdiscs. 0 or errno.
int ReadKernelTable(SourceMemory& memory, LinkDump& links, QdiscDump& qdiscs) {
    bool fresh = false;
    if (const int error = PrepareRouteSocket(memory, fresh)) return error;
    int error = DumpBoth(memory.route, links, qdiscs);
    if (error != 0) {
        // Leftover replies or a broken socket must not reach the next read.
        memory.route.Close();
        // A read never fails only because its socket was kept: once more on
        // a new one, as a read that opened its own would have done.
        if (!fresh) {
            qdiscs = QdiscDump();
            if ((error = memory.route.Open(true)) == 0) error = DumpBoth(memory.route, links, qdiscs);
            if (error != 0) memory.route.Close();
        }
    }
    // A socket that could not be moved out of the low numbers, or whose
    // namespace is unknown, is not kept.
    if (!memory.route.moved() || memory.netns == FileIdentity{}) memory.route.Close();
    return error;
}

}  // namespace

SourceState CurrentSourceState() {
    SourceMemory& memory = Memory();
    std::lock_guard<std::mutex> lock(memory.mutex);
    return {memory.route.fd(), memory.query.fd(), memory.asked};
}

}  // namespace vantrel::rtnl

uint32_t GetIfTable(MIB_IFTABLE* table, uint32_t* size, bool order) {
    using namespace vantrel::rtnl;
    if (table == nullptr || size == nullptr) return kInvalidParameter;

    LinkDump links(RowsThatFit(*size), order);
    QdiscDump qdiscs;
    {
        SourceMemory& memory = Memory();
        std::lock_guard<std::mutex> lock(memory.mutex);
        const int error = ReadKernelTable(memory, links, qdiscs);
        if (error == 0) CompleteRows(memory, links, qdiscs);
        if (!memory.query.moved() || memory.netns == FileIdentity{}) memory.query.Close();
        if (error != 0) return static_cast<uint32_t>(error);
    }

    // Only the bytes the caller said it has are written.
    if (*size >= kRowOffset) {
        table->dwNumEntries = links.kept();
        for (uint32_t i = 0; i < links.kept(); ++i) table->table[i] = links.row(i);
    }
    // *size stays as it was: our table never holds more than eight rows, so
    // the byte count of the whole table would be no size worth retrying with.
    return links.total() > links.kept() ? kErrorInsufficientBuffer : kNoError;
}
