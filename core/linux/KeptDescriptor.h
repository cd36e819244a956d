// A descriptor the table source keeps open from one read to the next.
#pragma once

#include <sys/types.h>

namespace vantrel::rtnl {

// Kept descriptors are moved to this number or above, so the low numbers a
// program expects for its own files stay free. Below FD_SETSIZE, for code
// that still uses select().
constexpr int kKeptDescriptorFloor = 512;

// Moves fd to kKeptDescriptorFloor or above (closing the old number) and
// returns the new one; -1, leaving fd as it was, when the limit on open
// files allows no such number.
[[nodiscard]] int MoveAboveLowNumbers(int fd);

// Identifies the file behind a descriptor, so a number that was closed behind
// the source's back and reused for another file is never taken for ours.
struct FileIdentity {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const FileIdentity& o) const { return dev == o.dev && ino == o.ino; }
};
// The identity of fd's file; a zero identity when fd is not open.
FileIdentity IdentityOf(int fd);

class KeptDescriptor {
public:
    KeptDescriptor() = default;
    ~KeptDescriptor() { Close(); }
    KeptDescriptor(const KeptDescriptor&) = delete;
    KeptDescriptor& operator=(const KeptDescriptor&) = delete;

    // Takes an open fd, replacing any kept one; when moveHigh, moves it
    // above the low numbers if it can be (see moved()).
    void Keep(int fd, bool moveHigh);
    // Closes the descriptor if its number still holds our file; else only
    // forgets it.
    void Close();
    // Forgets the descriptor without closing: for a copy inherited over
    // fork() that the parent still uses.
    void Abandon();
    // Whether the kept number still holds the file it was given.
    bool Holds() const;

    bool open() const { return fd_ >= 0; }
    bool moved() const { return moved_; }
    int fd() const { return fd_; }

private:
    int fd_ = -1;
    bool moved_ = false;
    FileIdentity identity_;
};

}  // namespace vantrel::rtnl
