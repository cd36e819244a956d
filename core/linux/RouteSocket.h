// The rtnetlink socket of the table source: sends a dump request and feeds
// the replies to a parser until the dump is complete. It may be kept open
// from one read to the next.
#pragma once

#include <cstdint>
#include <sys/types.h>

#include "LinkMessages.h"
#include "QdiscMessages.h"

namespace vantrel::rtnl {

// Descriptors the source keeps between reads are moved to this number or
// above, so the low numbers a program expects for its own files stay free.
// Below FD_SETSIZE, for code that still uses select().
constexpr int kKeptDescriptorFloor = 512;

// Moves fd to kKeptDescriptorFloor or above (closing the old number) and
// returns the new one; -1, leaving fd as it was, when the limit on open
// files allows no such number.
int MoveAboveLowNumbers(int fd);

// Identifies the file behind a descriptor, so a number that was closed behind
// the source's back and reused for another file is never taken for ours.
struct FileIdentity {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const FileIdentity& o) const { return dev == o.dev && ino == o.ino; }
};
// The identity of fd's file; a zero identity when fd is not open.
FileIdentity IdentityOf(int fd);

class RouteSocket {
public:
    RouteSocket() = default;
    ~RouteSocket();
    RouteSocket(const RouteSocket&) = delete;
    RouteSocket& operator=(const RouteSocket&) = delete;

    // A new socket, replacing any open one. When moveHigh, it is moved above
    // the low numbers if it can be (see moved()). 0 or errno.
    int Open(bool moveHigh = false);
    // Closes the socket if its number still holds it; else only forgets it.
    void Close();
    // Forgets the socket without closing: for a copy inherited over fork()
    // that the parent still uses.
    void Abandon();

    bool open() const { return fd_ >= 0; }
    bool moved() const { return moved_; }
    int fd() const { return fd_; }

    // One complete dump each, repeated while the kernel flags it as
    // interrupted. 0 or errno.
    int DumpLinks(LinkDump& links);
    int DumpQdiscs(QdiscDump& qdiscs);

private:
    template <typename DumpT, typename Parse>
    int Dump(uint16_t type, DumpT& dump, Parse parse);

    int fd_ = -1;
    bool moved_ = false;
    FileIdentity identity_;
    uint32_t portid_ = 0;
    uint32_t seq_ = 0;
};

}  // namespace vantrel::rtnl
