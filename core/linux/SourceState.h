// What the table source keeps from one read to the next, as tests see it.
#pragma once

#include <cstdint>

namespace vantrel::rtnl {

struct SourceState {
    int routeFd = -1;  // the kept rtnetlink socket, or -1
    int queryFd = -1;  // the kept ioctl socket, or -1
    uint64_t interfacesAsked = 0;  // rows whose speed and type were asked by ioctl, ever
};

SourceState CurrentSourceState();

}  // namespace vantrel::rtnl
