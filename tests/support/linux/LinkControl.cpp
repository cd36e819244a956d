/*
 * Changes network interfaces through a routing netlink socket that is opened once and closed with
 * the object. Each operation builds one message in a buffer of its own, with a new sequence
 * number, adds its attributes and hands it to Request. Request sends it, waits for the kernel's
 * answer and returns 0 or an errno value, so operations run strictly one after another. It uses
 * the socket without checking it, so callers must first make sure that opening succeeded.
 */
#include "LinkControl.h"

#include <libmnl/libmnl.h>
#include <linux/if.h>
#include <linux/if_link.h>
#include <linux/rtnetlink.h>
#include <linux/veth.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// The returned header points into `buffer`, which must stay alive and unresized until the message
// is sent. NLM_F_ACK makes the kernel answer on success too; without it Request would wait for a
// reply that never comes. The interface index stays 0, so the kernel finds the link by its
// IFLA_IFNAME.
nlmsghdr* StartLink(std::vector<char>& buffer, uint16_t type, uint16_t flags, unsigned seq)
{
    nlmsghdr* nlh = mnl_nlmsg_put_header(buffer.data());
    nlh->nlmsg_type = type;
    nlh->nlmsg_flags = NLM_F_REQUEST | NLM_F_ACK | flags;
    nlh->nlmsg_seq = seq;
    auto* ifi = static_cast<ifinfomsg*>(mnl_nlmsg_put_extra_header(nlh, sizeof(ifinfomsg)));
    ifi->ifi_family = AF_UNSPEC;
    return nlh;
}

}  // namespace

LinkControl::LinkControl()
{
    socket_ = mnl_socket_open(NETLINK_ROUTE);
    if (socket_ && mnl_socket_bind(socket_, 0, MNL_SOCKET_AUTOPID) < 0) {
        mnl_socket_close(socket_);
        // Null marks the failure and keeps the destructor from closing the socket again.
        socket_ = nullptr;
    }
    if (socket_) {
        // The kernel picks the port id during the bind, so it can be read only afterwards.
        portid_ = mnl_socket_get_portid(socket_);
    }
}

LinkControl::~LinkControl()
{
    if (socket_) {
        mnl_socket_close(socket_);
    }
}

int LinkControl::Request(void* message)
{
    auto* nlh = static_cast<nlmsghdr*>(message);
    // nlmsg_len grows with each attribute added, so the message must be complete by now.
    if (mnl_socket_sendto(socket_, nlh, nlh->nlmsg_len) < 0) {
        return errno;
    }
    std::vector<char> reply(MNL_SOCKET_BUFFER_SIZE);
    const ssize_t got = mnl_socket_recvfrom(socket_, reply.data(), reply.size());
    if (got < 0) {
        return errno;
    }
    // The ack: an error message whose code is 0 on success.
    if (mnl_cb_run(reply.data(), got, nlh->nlmsg_seq, portid_, nullptr, nullptr) < 0) {
        // mnl_cb_run has put the kernel's error code in errno, for example EEXIST when a new
        // link's name is taken. A reply with another sequence number or port id also ends here.
        return errno;
    }
    return 0;
}

int LinkControl::AddVethPair(const std::string& name, const std::string& peer)
{
    std::vector<char> buffer(MNL_SOCKET_BUFFER_SIZE);
    // NLM_F_EXCL makes a name already in use an error; without it the request could change the
    // existing link.
    nlmsghdr* nlh = StartLink(buffer, RTM_NEWLINK, NLM_F_CREATE | NLM_F_EXCL, ++seq_);
    mnl_attr_put_strz(nlh, IFLA_IFNAME, name.c_str());
    nlattr* linkInfo = mnl_attr_nest_start(nlh, IFLA_LINKINFO);
    mnl_attr_put_strz(nlh, IFLA_INFO_KIND, "veth");
    nlattr* data = mnl_attr_nest_start(nlh, IFLA_INFO_DATA);
    nlattr* peerInfo = mnl_attr_nest_start(nlh, VETH_INFO_PEER);
    // The peer's attributes follow an ifinfomsg of its own.
    mnl_nlmsg_put_extra_header(nlh, sizeof(ifinfomsg));
    mnl_attr_put_strz(nlh, IFLA_IFNAME, peer.c_str());
    // Closing a nest sets its length from the message's current end, so the inner ones must be
    // closed first.
    mnl_attr_nest_end(nlh, peerInfo);
    mnl_attr_nest_end(nlh, data);
    mnl_attr_nest_end(nlh, linkInfo);
    return Request(nlh);
}

int LinkControl::AddBridge(const std::string& name)
{
    std::vector<char> buffer(MNL_SOCKET_BUFFER_SIZE);
    nlmsghdr* nlh = StartLink(buffer, RTM_NEWLINK, NLM_F_CREATE | NLM_F_EXCL, ++seq_);
    mnl_attr_put_strz(nlh, IFLA_IFNAME, name.c_str());
    nlattr* linkInfo = mnl_attr_nest_start(nlh, IFLA_LINKINFO);
    mnl_attr_put_strz(nlh, IFLA_INFO_KIND, "bridge");
    mnl_attr_nest_end(nlh, linkInfo);
    return Request(nlh);
}

int LinkControl::Delete(const std::string& name)
{
    std::vector<char> buffer(MNL_SOCKET_BUFFER_SIZE);
    // Deleting one end of a veth pair removes the other as well.
    nlmsghdr* nlh = StartLink(buffer, RTM_DELLINK, 0, ++seq_);
    mnl_attr_put_strz(nlh, IFLA_IFNAME, name.c_str());
    return Request(nlh);
}

int LinkControl::SetUp(const std::string& name)
{
    std::vector<char> buffer(MNL_SOCKET_BUFFER_SIZE);
    nlmsghdr* nlh = StartLink(buffer, RTM_NEWLINK, 0, ++seq_);
    // The ifinfomsg that StartLink placed right after the header.
    auto* ifi = static_cast<ifinfomsg*>(mnl_nlmsg_get_payload(nlh));
    ifi->ifi_flags = IFF_UP;
    // The mask of flags to change: with IFF_UP alone, the link's other flags stay as they are.
    ifi->ifi_change = IFF_UP;
    mnl_attr_put_strz(nlh, IFLA_IFNAME, name.c_str());
    return Request(nlh);
}

int LinkControl::SetMtu(const std::string& name, unsigned mtu)
{
    std::vector<char> buffer(MNL_SOCKET_BUFFER_SIZE);
    // Without NLM_F_CREATE an unknown name is an error, and no link is made.
    nlmsghdr* nlh = StartLink(buffer, RTM_NEWLINK, 0, ++seq_);
    mnl_attr_put_strz(nlh, IFLA_IFNAME, name.c_str());
    mnl_attr_put_u32(nlh, IFLA_MTU, mtu);
    return Request(nlh);
}
