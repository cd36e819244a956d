// Outcome of feeding one received chunk of a netlink dump to a parser.
#pragma once

namespace vantrel::rtnl {

enum class DumpState {
    kMore,         // the dump goes on: read the next chunk
    kDone,         // NLMSG_DONE seen, the collected rows are the whole table
    kInterrupted,  // NLMSG_DONE seen, but the kernel flagged a concurrent change: repeat
    kFailed,       // see error
};

struct DumpStatus {
    DumpState state = DumpState::kMore;
    int error = 0;  // errno when state is kFailed, else 0
};

}  // namespace vantrel::rtnl
