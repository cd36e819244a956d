/*
 * Owns one descriptor and remembers its file's device and inode, so Close leaves alone a number
 * that now holds another file.
 */
#include "core/linux/KeptDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantrel::rtnl {

int MoveAboveLowNumbers(int fd)
{
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, kKeptDescriptorFloor);
    if (moved < 0)
        return -1;
    close(fd);
    return moved;
}

FileIdentity IdentityOf(int fd)
{
    struct stat st = {};
    if (fd < 0 || fstat(fd, &st) != 0)
        return {};
    return {st.st_dev, st.st_ino};
}

void KeptDescriptor::Keep(int fd, bool moveHigh)
{
    Close();
    // If the move fails, fd stays open and is kept under its old number.
    const int high = moveHigh ? MoveAboveLowNumbers(fd) : -1;
    fd_ = high >= 0 ? high : fd;
    moved_ = high >= 0;
    identity_ = IdentityOf(fd_);
}

void KeptDescriptor::Close()
{
    if (Holds())
        close(fd_);
    Abandon();
}

void KeptDescriptor::Abandon()
{
    fd_ = -1;
    moved_ = false;
    identity_ = {};
}

bool KeptDescriptor::Holds() const
{
    // Without the first test, an empty holder would match: both identities are zero.
    return fd_ >= 0 && IdentityOf(fd_) == identity_;
}

}  // namespace vantrel::rtnl
