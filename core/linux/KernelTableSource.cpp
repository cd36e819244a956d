// The kernel table source's reads and what it checks before it trusts the
// sockets it kept: the process, the namespace and the descriptor numbers.
#include "core/linux/KernelTableSource.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantrel::rtnl {
namespace {

// The calling thread's network namespace; zero when /proc cannot tell, and
// then nothing is kept.
FileIdentity CurrentNetns()
{
    struct stat st = {};
    if (stat("/proc/thread-self/ns/net", &st) != 0)
        return {};
    return {st.st_dev, st.st_ino};
}

[[nodiscard]] int DumpLinksAndQdiscs(RouteSocket& route, LinkDump& links, QdiscDump& qdiscs)
{
    if (const int error = route.DumpLinks(links))
        return error;
    // Skipped when every kept row's root qdisc never holds a packet.
    bool needQdiscs = false;
    for (uint32_t i = 0; i < links.kept(); ++i) {
        qdiscs.Want(links.row(i).dwIndex);
        needQdiscs = needQdiscs || !links.state(i).queueless;
    }
    return needQdiscs ? route.DumpQdiscs(qdiscs) : 0;
}

}  // namespace

KernelTableSource::KernelTableSource() = default;

KernelTableSource& KernelTableSource::OfThisProcess()
{
    static KernelTableSource source;
    static const bool watching =
        pthread_atfork(nullptr, nullptr, [] { source.forkedSinceLastRead_ = true; }) == 0;
    static_cast<void>(watching);
    return source;
}

int KernelTableSource::Read(LinkDump& links)
{
    QdiscDump qdiscs;
    std::lock_guard<std::mutex> lock(mutex_);
    const bool gather = std::exchange(countersWanted_, false);
    if (gather) {
        if (!gathered_)
            gathered_ = std::make_unique<CounterTable>();
        gathered_->Clear();
        gathered_->readMs = SteadyMs();
        links.counters = gathered_.get();
    }
    const int error = DumpKernelTable(links, qdiscs);
    links.counters = nullptr;
    gatheredByLastRead_ = gather && error == 0;
    if (error == 0)
        rows_.Complete(links, qdiscs);
    if (!rows_.socketMoved() || socketsNamespace_ == FileIdentity{})
        rows_.CloseSocket();
    return error;
}

int KernelTableSource::ReadCounters(CounterTable& counters)
{
    std::lock_guard<std::mutex> lock(mutex_);
    countersWanted_ = true;
    // What the last table read gathered belongs to the namespace it read:
    // a thread that has moved since reads the links of its own.
    const bool gathered = std::exchange(gatheredByLastRead_, false);
    if (gathered && !(socketsNamespace_ == FileIdentity{}) && socketsNamespace_ == CurrentNetns()) {
        counters.status = 0;
        counters.readMs = gathered_->readMs;
        counters.count = gathered_->count;
        counters.total = gathered_->total;
        std::copy_n(gathered_->rows.begin(), gathered_->count, counters.rows.begin());
        return 0;
    }
    counters.Clear();
    counters.readMs = SteadyMs();
    LinkDump links(0, false);
    links.counters = &counters;
    QdiscDump qdiscs;
    const int error = DumpKernelTable(links, qdiscs);
    if (!rows_.socketMoved() || socketsNamespace_ == FileIdentity{})
        rows_.CloseSocket();
    counters.status = static_cast<uint32_t>(error);
    return error;
}

KernelTableSource::Kept KernelTableSource::WhatIsKept()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return {routeSocket_.fd(), rows_.socket(), rows_.interfacesAsked(), linkDumps_};
}

int KernelTableSource::PrepareRouteSocket(bool& socketJustOpened)
{
    const FileIdentity netns = CurrentNetns();
    if (forkedSinceLastRead_.exchange(false)) {
        // Copies inherited over fork(): closing ours leaves the parent's open,
        // and replies to either must not reach the other.
        routeSocket_.Close();
        rows_.CloseSocket();
    }
    if (!(socketsNamespace_ == netns) || netns == FileIdentity{}) {
        routeSocket_.Close();
        rows_.Forget();
    }
    socketsNamespace_ = netns;

    socketJustOpened = false;
    if (routeSocket_.open()) {
        // With no descriptor left the read fails, like a read that opens its
        // own socket; a number closed behind our back is opened anew.
        const int probe = fcntl(routeSocket_.fd(), F_DUPFD_CLOEXEC, 0);
        if (probe >= 0) {
            close(probe);
            return 0;
        }
        if (errno != EBADF)
            return errno;
        routeSocket_.Abandon();
    }
    socketJustOpened = true;
    return routeSocket_.Open(true);
}

int KernelTableSource::DumpKernelTable(LinkDump& links, QdiscDump& qdiscs)
{
    bool socketJustOpened = false;
    if (const int error = PrepareRouteSocket(socketJustOpened))
        return error;
    ++linkDumps_;
    int error = DumpLinksAndQdiscs(routeSocket_, links, qdiscs);
    if (error != 0) {
        // Leftover replies or a broken socket must not reach the next read.
        routeSocket_.Close();
        // A read never fails only because its socket was kept: once more on
        // a new one.
        if (!socketJustOpened) {
            qdiscs = QdiscDump();
            if ((error = routeSocket_.Open(true)) == 0) {
                ++linkDumps_;
                error = DumpLinksAndQdiscs(routeSocket_, links, qdiscs);
            }
            if (error != 0)
                routeSocket_.Close();
        }
    }
    // A socket that could not be moved out of the low numbers, or whose
    // namespace is unknown, is not kept.
    if (!routeSocket_.moved() || socketsNamespace_ == FileIdentity{})
        routeSocket_.Close();
    return error;
}

}  // namespace vantrel::rtnl
