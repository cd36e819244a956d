// The rtnetlink socket of one table read: sends a dump request and feeds the
// replies to a parser until the dump is complete.
#pragma once

#include <cstdint>

#include "LinkMessages.h"
#include "QdiscMessages.h"

struct mnl_socket;

namespace vantrel::rtnl {

class RouteSocket {
public:
    RouteSocket() = default;
    ~RouteSocket();
    RouteSocket(const RouteSocket&) = delete;
    RouteSocket& operator=(const RouteSocket&) = delete;

    int Open();  // 0 or errno

    // One complete dump each, repeated while the kernel flags it as
    // interrupted. 0 or errno.
    int DumpLinks(LinkDump& links);
    int DumpQdiscs(QdiscDump& qdiscs);

private:
    template <typename DumpT, typename Parse>
    int Dump(uint16_t type, DumpT& dump, Parse parse);

    mnl_socket* socket_ = nullptr;
    uint32_t portid_ = 0;
    uint32_t seq_ = 0;
};

}  // namespace vantrel::rtnl
