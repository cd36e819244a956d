#include "RouteSocket.h"

#include <cerrno>
#include <ctime>
#include <memory>

#include <libmnl/libmnl.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

namespace vantrel::rtnl {
namespace {

// Larger than any skb the kernel builds for a dump (it sizes them by the
// reader's buffer, up to 32 KiB), so no reply is ever cut short.
constexpr size_t kReceiveBufferSize = 64 * 1024;

// A dump reply never takes this long; past it the read fails with EAGAIN
// instead of hanging the caller.
constexpr time_t kReceiveTimeoutSeconds = 2;

int LastErrno() { return errno != 0 ? errno : EIO; }

}  // namespace

RouteSocket::~RouteSocket() {
    if (socket_ != nullptr) mnl_socket_close(socket_);
}

int RouteSocket::Open() {
    errno = 0;
    socket_ = mnl_socket_open2(NETLINK_ROUTE, SOCK_CLOEXEC);
    if (socket_ == nullptr) return LastErrno();
    timeval timeout{kReceiveTimeoutSeconds, 0};
    if (setsockopt(mnl_socket_get_fd(socket_), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) < 0) {
        return LastErrno();
    }
    if (mnl_socket_bind(socket_, 0, MNL_SOCKET_AUTOPID) < 0) return LastErrno();
    portid_ = mnl_socket_get_portid(socket_);
    seq_ = static_cast<uint32_t>(time(nullptr));
    return 0;
}

template <typename DumpT, typename Parse>
int RouteSocket::RunDump(uint16_t type, DumpT& dump, Parse parse) {
    if (socket_ == nullptr) return EBADF;
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[kReceiveBufferSize]);
    for (int attempt = 0; attempt < kDumpTries; ++attempt) {
        dump.Restart();
        const uint32_t seq = ++seq_;

        // Both requests carry a zeroed family header (ifinfomsg / tcmsg):
        // AF_UNSPEC, every interface.
        alignas(nlmsghdr) uint8_t request[NLMSG_HDRLEN + 32] = {};
        nlmsghdr* nlh = mnl_nlmsg_put_header(request);
        nlh->nlmsg_type = type;
        nlh->nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
        nlh->nlmsg_seq = seq;
        mnl_nlmsg_put_extra_header(nlh, type == RTM_GETLINK ? sizeof(ifinfomsg) : sizeof(tcmsg));

        errno = 0;
        if (mnl_socket_sendto(socket_, nlh, nlh->nlmsg_len) < 0) return LastErrno();

        bool interrupted = false;
        while (!interrupted) {
            errno = 0;
            const ssize_t received = mnl_socket_recvfrom(socket_, buffer.get(), kReceiveBufferSize);
            // A timeout gives EAGAIN, a cut reply ENOSPC (from libmnl).
            if (received < 0) return LastErrno();
            // The reads ended without NLMSG_DONE: the table is incomplete.
            if (received == 0) return EPROTO;
            const DumpStatus status =
                parse(buffer.get(), static_cast<size_t>(received), seq, portid_, dump);
            switch (status.state) {
            case DumpState::kMore:
                break;
            case DumpState::kDone:
                return 0;
            case DumpState::kInterrupted:
                interrupted = true;
                break;
            case DumpState::kFailed:
                return status.error;
            }
        }
    }
    // EINTR, as libmnl reports a dump flagged NLM_F_DUMP_INTR; EAGAIN stays
    // the sign of a receive timeout.
    return EINTR;
}

int RouteSocket::DumpLinks(LinkDump& links) {
    return RunDump(RTM_GETLINK, links, ParseLinkDumpChunk);
}

int RouteSocket::DumpQdiscs(QdiscDump& qdiscs) {
    return RunDump(RTM_GETQDISC, qdiscs, ParseQdiscDumpChunk);
}

}  // namespace vantrel::rtnl
