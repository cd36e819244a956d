#include "core/linux/RouteSocket.h"

#include "core/linux/DumpLoop.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include <libmnl/libmnl.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

namespace vantrel::rtnl {
namespace {

// A dump reply never takes this long; past it the read fails with EAGAIN
// instead of hanging the caller.
constexpr time_t kReceiveTimeoutSeconds = 2;

int LastErrno()
{
    return errno != 0 ? errno : EIO;
}

}  // namespace

int RouteSocket::Open(bool moveHigh)
{
    Close();
    const int opened = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (opened < 0)
        return LastErrno();
    socket_.Keep(opened, moveHigh);
    const int fd = socket_.fd();
    const timeval timeout{kReceiveTimeoutSeconds, 0};
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;  // nl_pid 0: the kernel picks the port id
    socklen_t localLen = sizeof local;
    if (setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) < 0 ||
        bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) < 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLen) < 0) {
        const int error = LastErrno();
        Close();
        return error;
    }
    if (localLen != sizeof local || local.nl_family != AF_NETLINK) {
        Close();
        return EINVAL;
    }
    portid_ = local.nl_pid;
    seq_ = static_cast<uint32_t>(time(nullptr));
    return 0;
}

template <typename DumpT, typename Parse>
int RouteSocket::Dump(uint16_t type, DumpT& dump, Parse parse)
{
    const int fd = socket_.fd();
    if (fd < 0)
        return EBADF;
    auto send = [fd, type](uint32_t seq) {
        // Both requests carry a zeroed family header (ifinfomsg / tcmsg):
        // AF_UNSPEC, every interface.
        alignas(nlmsghdr) uint8_t request[NLMSG_HDRLEN + 32] = {};
        nlmsghdr* nlh = mnl_nlmsg_put_header(request);
        nlh->nlmsg_type = type;
        nlh->nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
        nlh->nlmsg_seq = seq;
        mnl_nlmsg_put_extra_header(nlh, type == RTM_GETLINK ? sizeof(ifinfomsg) : sizeof(tcmsg));
        // The link dump leaves out each link's IPv6 statistics, which the
        // kernel sums over every CPU and the table never uses; IFLA_STATS64
        // still comes. A quarter less to build and copy for veth links.
        if (type == RTM_GETLINK)
            mnl_attr_put_u32(nlh, IFLA_EXT_MASK, RTEXT_FILTER_SKIP_STATS);
        sockaddr_nl kernel{};
        kernel.nl_family = AF_NETLINK;
        errno = 0;
        const ssize_t sent =
            sendto(fd, nlh, nlh->nlmsg_len, 0, reinterpret_cast<const sockaddr*>(&kernel), sizeof kernel);
        return sent < 0 ? LastErrno() : 0;
    };
    auto receive = [fd](uint8_t* buffer, size_t capacity) -> ssize_t {
        sockaddr_nl from{};
        iovec iov{buffer, capacity};
        msghdr msg{};
        msg.msg_name = &from;
        msg.msg_namelen = sizeof from;
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        errno = 0;
        const ssize_t received = recvmsg(fd, &msg, 0);
        // A timeout gives EAGAIN; a cut reply ENOSPC and a sender that is no
        // netlink address EINVAL, as libmnl's receive reports them.
        if (received < 0)
            return -LastErrno();
        if (msg.msg_flags & MSG_TRUNC)
            return -ENOSPC;
        if (msg.msg_namelen != sizeof from)
            return -EINVAL;
        return received;
    };
    return RunDump(dump, parse, seq_, portid_, send, receive);
}

int RouteSocket::DumpLinks(LinkDump& links)
{
    return Dump(RTM_GETLINK, links, ParseLinkDumpChunk);
}

int RouteSocket::DumpQdiscs(QdiscDump& qdiscs)
{
    return Dump(RTM_GETQDISC, qdiscs, ParseQdiscDumpChunk);
}

}  // namespace vantrel::rtnl
