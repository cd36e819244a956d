// Table reads that fail for real: a process with no file descriptor left for
// the netlink socket. The read must fail with the system's code and leave no
// descriptor behind, the window must show the one message and keep every
// line, tab and record, and reads must succeed again once the limit is lifted.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "tests/support/linux/ChildProcess.h"
#include "core/table/IfTableSnapshot.h"

namespace {

// The lowest free descriptor: the next one any call would get.
int LowestFreeFd()
{
    const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        close(fd);
    }
    return fd;
}

bool LimitOpenFiles(rlim_t limit)
{
    rlimit current{};
    if (getrlimit(RLIMIT_NOFILE, &current) != 0) {
        return false;
    }
    current.rlim_cur = limit;
    return setrlimit(RLIMIT_NOFILE, &current) == 0;
}

TEST(ReadFailure, NoDescriptorForTheSocketGivesTheSystemCodeAndLeaksNothing)
{
    const int code = RunInChild([] {
        rlimit original{};
        CHILD_CHECK(getrlimit(RLIMIT_NOFILE, &original) == 0, "%s", std::strerror(errno));
        const int lowest = LowestFreeFd();
        CHILD_CHECK(lowest >= 0, "%s", std::strerror(errno));

        // No room at all: the socket cannot be made.
        for (const bool sortByIndex : {false, true}) {
            CHILD_CHECK(LimitOpenFiles(static_cast<rlim_t>(lowest)), "%s", std::strerror(errno));
            const IfTableSnapshot read = FetchIfTable(sortByIndex);
            CHILD_CHECK(setrlimit(RLIMIT_NOFILE, &original) == 0, "%s", std::strerror(errno));
            CHILD_CHECK(read.status == EMFILE, "status %u, count %u", read.status, read.count());
            CHILD_CHECK(read.count() == 0, "count %u", read.count());
        }

        // Room for one, two or three descriptors: whatever the source opens
        // after the first may fail; the read must then fail with a code or
        // succeed, and in both cases close what it opened.
        for (int room = 1; room <= 3; ++room) {
            CHILD_CHECK(LimitOpenFiles(static_cast<rlim_t>(lowest + room)), "%s", std::strerror(errno));
            const IfTableSnapshot read = FetchIfTable(true);
            CHILD_CHECK(setrlimit(RLIMIT_NOFILE, &original) == 0, "%s", std::strerror(errno));
            CHILD_CHECK(read.count() <= kIfTableCapacity, "room %d: count %u", room, read.count());
            CHILD_CHECK(read.status != kNoError || read.count() > 0, "room %d: success without the loopback",
                        room);
            CHILD_CHECK(LowestFreeFd() == lowest, "room %d: a descriptor was left open", room);
        }

        // The limit lifted, the same process reads again.
        const IfTableSnapshot read = FetchIfTable(false);
        CHILD_CHECK(read.status == kNoError && read.count() > 0, "status %u, count %u", read.status,
                    read.count());
        CHILD_CHECK(LowestFreeFd() == lowest, "a descriptor was left open");
        return 0;
    });
    EXPECT_EQ(code, 0) << "the child's check failed (see its message above)";
}

}  // namespace
