#include "RouteSocket.h"

#include "DumpLoop.h"

#include <cerrno>
#include <ctime>

#include <libmnl/libmnl.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

namespace vantrel::rtnl {
namespace {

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
int RouteSocket::Dump(uint16_t type, DumpT& dump, Parse parse) {
    if (socket_ == nullptr) return EBADF;
    auto send = [this, type](uint32_t seq) {
        // Both requests carry a zeroed family header (ifinfomsg / tcmsg):
        // AF_UNSPEC, every interface.
        alignas(nlmsghdr) uint8_t request[NLMSG_HDRLEN + 32] = {};
        nlmsghdr* nlh = mnl_nlmsg_put_header(request);
        nlh->nlmsg_type = type;
        nlh->nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
        nlh->nlmsg_seq = seq;
        mnl_nlmsg_put_extra_header(nlh, type == RTM_GETLINK ? sizeof(ifinfomsg) : sizeof(tcmsg));
        errno = 0;
        return mnl_socket_sendto(socket_, nlh, nlh->nlmsg_len) < 0 ? LastErrno() : 0;
    };
    auto receive = [this](uint8_t* buffer, size_t capacity) -> ssize_t {
        errno = 0;
        const ssize_t received = mnl_socket_recvfrom(socket_, buffer, capacity);
        // A timeout gives EAGAIN, a cut reply ENOSPC (from libmnl).
        return received < 0 ? -LastErrno() : received;
    };
    return RunDump(dump, parse, seq_, portid_, send, receive);
}

int RouteSocket::DumpLinks(LinkDump& links) {
    return Dump(RTM_GETLINK, links, ParseLinkDumpChunk);
}

int RouteSocket::DumpQdiscs(QdiscDump& qdiscs) {
    return Dump(RTM_GETQDISC, qdiscs, ParseQdiscDumpChunk);
}

}  // namespace vantrel::rtnl
