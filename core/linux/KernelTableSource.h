// The kernel's interface table as this process reads it, and everything the
// reads keep from one to the next, in one object.
//
// The rtnetlink socket is kept from one read to the next, and so is what
// completes the rows (RowCompleter.h), since opening the sockets and asking
// the drivers again cost more than the dump itself. All of it belongs to one
// process in one network namespace: a read checks both before it trusts
// what is kept. The mutex covers callers on several threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "core/counters/CounterTable.h"
#include "core/linux/KeptDescriptor.h"
#include "core/linux/LinkMessages.h"
#include "core/linux/QdiscMessages.h"
#include "core/linux/RouteSocket.h"
#include "core/linux/RowCompleter.h"

namespace vantrel::rtnl {

class KernelTableSource {
public:
    // The one source of this process.
    static KernelTableSource& OfThisProcess();

    // Reads the table into `links`, its rows complete. 0 or errno.
    [[nodiscard]] int Read(LinkDump& links);

    // Every link's 64-bit counters. While they are read after each table
    // read (the graph open), the table read's dump gathers them and this
    // hands them over: one dump a refresh serves both. Otherwise it dumps
    // the links itself. 0 or errno, also in counters.status.
    [[nodiscard]] int ReadCounters(CounterTable& counters);

    // What the source keeps, as tests see it.
    struct Kept {
        int routeSocket = -1;          // the rtnetlink socket, or -1
        int ioctlSocket = -1;          // the socket the drivers are asked on, or -1
        uint64_t interfacesAsked = 0;  // rows whose speed and type were asked by ioctl, ever
        uint64_t linkDumps = 0;        // link dumps made, ever; a read made again on a new socket makes two
    };
    Kept WhatIsKept();

private:
    KernelTableSource();

    // Closes what this process or namespace must not use and opens the
    // rtnetlink socket if it is not. 0 or errno.
    [[nodiscard]] int PrepareRouteSocket(bool& socketJustOpened);
    // Reads into links and qdiscs, once more on a new socket when a kept one
    // failed. 0 or errno.
    [[nodiscard]] int DumpKernelTable(LinkDump& links, QdiscDump& qdiscs);

    std::mutex mutex_;
    // What the last table read gathered of every link's counters, while a
    // counter read has come since the table read before it.
    std::unique_ptr<CounterTable> gathered_;
    bool countersWanted_ = false;
    bool gatheredByLastRead_ = false;
    RouteSocket routeSocket_;
    RowCompleter rows_;
    uint64_t linkDumps_ = 0;
    FileIdentity socketsNamespace_;  // of the kept sockets; zero: unknown
    // Set in a child made by fork(): the sockets it inherited are the
    // parent's too. Checked by the next read rather than a getpid() in every read.
    std::atomic<bool> forkedSinceLastRead_{false};
};

}  // namespace vantrel::rtnl
