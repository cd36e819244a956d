// Moves the test process into a network namespace of its own, where it may
// add and delete interfaces without touching the machine's.
#pragma once

#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace hardening {

// Empty on success, otherwise why the namespace could not be made (the test
// is then skipped with that reason). Call before any thread starts: the
// namespace is the calling thread's, and later threads inherit it.
inline std::string EnterPrivateNetns()
{
    if (geteuid() != 0) {
        return "needs root to make a private network namespace (CI runs as root)";
    }
    if (unshare(CLONE_NEWNET) != 0) {
        return std::string("unshare(CLONE_NEWNET) failed: ") + std::strerror(errno);
    }
    return {};
}

}  // namespace hardening
