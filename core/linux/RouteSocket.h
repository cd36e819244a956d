// The rtnetlink socket of the table source: sends a dump request and feeds
// the replies to a parser until the dump is complete. It may be kept open
// from one read to the next.
#pragma once

#include <cstdint>

#include "core/linux/KeptDescriptor.h"
#include "core/linux/LinkMessages.h"
#include "core/linux/QdiscMessages.h"

namespace vantrel::rtnl {

class RouteSocket {
public:
    // A new socket, replacing any open one. When moveHigh, it is moved above
    // the low numbers if it can be (see moved()). 0 or errno.
    [[nodiscard]] int Open(bool moveHigh = false);
    // Closes the socket if its number still holds it; else only forgets it.
    void Close() { socket_.Close(); }
    // Forgets the socket without closing: for a copy inherited over fork()
    // that the parent still uses.
    void Abandon() { socket_.Abandon(); }

    bool open() const { return socket_.open(); }
    bool moved() const { return socket_.moved(); }
    int fd() const { return socket_.fd(); }

    // One complete dump each, repeated while the kernel flags it as
    // interrupted. 0 or errno.
    [[nodiscard]] int DumpLinks(LinkDump& links);
    [[nodiscard]] int DumpQdiscs(QdiscDump& qdiscs);

private:
    template <typename DumpT, typename Parse>
    [[nodiscard]] int Dump(uint16_t type, DumpT& dump, Parse parse);

    KeptDescriptor socket_;
    uint32_t portid_ = 0;
    uint32_t seq_ = 0;
};

}  // namespace vantrel::rtnl
