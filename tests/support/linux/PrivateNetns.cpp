/*
 * Builds a network namespace filled with veth pairs and sends raw broadcast frames through them.
 * Create keeps a descriptor of the caller's namespace, unshares into a new one, fills it and
 * switches back; Inside later enters and leaves through the two descriptors kept. SendFrames and
 * SendTraffic share one packet socket opened inside, which stays tied to that namespace whichever
 * thread uses it. SendOctets instead opens its own socket in whatever namespace the calling thread
 * is in.
 */
#include "PrivateNetns.h"

#include <fcntl.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "LinkControl.h"

namespace {

// An ethertype reserved for local experiments: no stack on the peer acts on it.
constexpr uint16_t kLocalEthertype = 0x88B5;

}  // namespace

std::unique_ptr<PrivateNetns> PrivateNetns::Create(int vethCount, std::string* error)
{
    std::unique_ptr<PrivateNetns> netns(new PrivateNetns);
    // Must come before EnterPrivateNetns: afterwards the same path names the new namespace, and
    // the way back would be lost.
    netns->hostFd_ = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    if (netns->hostFd_ < 0) {
        *error = std::string("cannot open this thread's network namespace: ") + strerror(errno);
        return nullptr;
    }
    if (const std::string why = EnterPrivateNetns(); !why.empty()) {
        *error = why;
        return nullptr;
    }
    netns->netnsFd_ = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    // From here failures gather in `ok` instead of returning at once, so that the setns below
    // still takes the thread back.
    bool ok = netns->netnsFd_ >= 0;
    {
        LinkControl links;
        ok = ok && links.ok() && links.SetUp("lo") == 0;
        // An odd count is rounded up to a whole pair: 3 makes vb0 to vb3.
        for (int i = 0; ok && i < vethCount; i += 2) {
            const std::string a = "vb" + std::to_string(i);
            const std::string b = "vb" + std::to_string(i + 1);
            ok = links.AddVethPair(a, b) == 0 && links.SetUp(a) == 0 && links.SetUp(b) == 0;
            netns->names_.push_back(a);
            netns->names_.push_back(b);
        }
    }
    for (const std::string& name : netns->names_) {
        // Indexes belong to a namespace, so the names must be resolved before the thread goes
        // back.
        netns->indexes_.push_back(static_cast<int>(if_nametoindex(name.c_str())));
    }
    netns->packetFd_ = socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, 0);
    // Back to the host's namespace; Inside enters this one when asked.
    if (setns(netns->hostFd_, CLONE_NEWNET) != 0 || !ok || netns->packetFd_ < 0) {
        *error = "could not set up the veth interfaces over rtnetlink";
        return nullptr;
    }
    return netns;
}

PrivateNetns::~PrivateNetns()
{
    // The namespace and its interfaces vanish with the last descriptor.
    for (int fd : {packetFd_, netnsFd_, hostFd_}) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

PrivateNetns::Inside::Inside(const PrivateNetns& netns) : netns_(netns)
{
    // Going on in the wrong namespace would let the caller change the machine's own interfaces, so
    // failure ends the process.
    if (setns(netns_.netnsFd_, CLONE_NEWNET) != 0) {
        std::abort();
    }
}

PrivateNetns::Inside::~Inside()
{
    // This returns to the namespace Create was called from, whichever one this thread was in
    // before.
    if (setns(netns_.hostFd_, CLONE_NEWNET) != 0) {
        std::abort();
    }
}

namespace {

struct BroadcastFrame {
    unsigned char bytes[1514] = {};
    sockaddr_ll address{};

    explicit BroadcastFrame(int index)
    {
        std::memset(bytes, 0xFF, 6);  // broadcast, so the peer counts it as received
        const unsigned char source[6] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x01};
        std::memcpy(bytes + 6, source, sizeof(source));
        // The ethertype goes out in network order, high byte first: 0x88, then 0xB5.
        bytes[12] = kLocalEthertype >> 8;
        bytes[13] = kLocalEthertype & 0xFF;
        address.sll_family = AF_PACKET;
        address.sll_ifindex = index;
        address.sll_halen = 6;
        std::memset(address.sll_addr, 0xFF, 6);
    }
    void SendOn(int packetFd, size_t length) const
    {
        sendto(packetFd, bytes, length, 0, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    }
};

}  // namespace

void SendBurst(int packetFd, const std::vector<int>& indexes, unsigned burst)
{
    for (size_t i = 0; i < indexes.size(); ++i) {
        const BroadcastFrame frame(indexes[i]);
        // Sizes vary per burst and interface, like real traffic.
        const size_t frames = 1 + (burst + i) % 4;
        // Lengths stay between 60 and 1459, within the frame's 1514 bytes. Burst 1 on the first
        // interface sends two frames, of 191 and 262 bytes.
        for (size_t f = 0; f < frames; ++f)
            frame.SendOn(packetFd, 60 + ((burst * 131 + i * 17 + f * 71) % 1400));
    }
}

uint64_t SendOctets(int index, uint64_t octets, size_t length)
{
    const int fd = socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, 0);  // protocol 0: send only
    if (fd < 0)
        return 0;
    // The frame of BroadcastFrame, as large as asked.
    const BroadcastFrame header(index);
    std::vector<unsigned char> frame(std::max<size_t>(length, 60), 0xA5);
    std::memcpy(frame.data(), header.bytes, 14);
    uint64_t sent = 0;
    // Only whole frames go out, so the total may pass `octets`: asking for 100 in frames of 60
    // sends 120.
    while (sent < octets) {
        const ssize_t n = sendto(fd, frame.data(), frame.size(), 0,
                                 reinterpret_cast<const sockaddr*>(&header.address), sizeof header.address);
        if (n <= 0)
            break;
        sent += static_cast<uint64_t>(n);
    }
    close(fd);
    return sent;
}

void PrivateNetns::SendFrames(size_t position, size_t frames, size_t length)
{
    // A position outside names() throws std::out_of_range here, before anything is sent.
    const BroadcastFrame frame(indexes_.at(position));
    for (size_t f = 0; f < frames; ++f)
        frame.SendOn(packetFd_, std::min<size_t>(std::max<size_t>(length, 60), sizeof frame.bytes));
}

void PrivateNetns::SendTraffic()
{
    SendBurst(packetFd_, indexes_, ++burst_);
}

std::string EnterPrivateNetns(bool* denied)
{
    // Without root, unshare isn't tried and this stays true. Root can be denied too, when it lacks
    // the capability, and that shows as EPERM.
    bool deniedHere = true;
    std::string why = "needs root to make a private network namespace (CI runs as root)";
    if (geteuid() == 0) {
        const int error = unshare(CLONE_NEWNET) == 0 ? 0 : errno;
        deniedHere = error == EPERM;
        why =
            error == 0 ? std::string() : std::string("unshare(CLONE_NEWNET) failed: ") + std::strerror(error);
    }
    if (denied != nullptr) {
        *denied = deniedHere;
    }
    return why;
}
