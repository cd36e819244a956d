// The kernel's own octet counters, read the way no part of Vantrel reads
// them: /proc's text of the calling thread's network namespace.
#pragma once

#include <cstdint>
#include <map>
#include <string>

struct NetDevOctets {
    uint64_t received = 0;
    uint64_t sent = 0;

    bool operator==(const NetDevOctets& other) const
    {
        return received == other.received && sent == other.sent;
    }
};

// Every interface of the calling thread's namespace by name, from
// /proc/thread-self/net/dev; empty when it cannot be read.
std::map<std::string, NetDevOctets> ReadNetDev();
