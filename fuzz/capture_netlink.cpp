// Writes the raw reply bytes of one RTM_GETLINK dump and one RTM_GETQDISC
// dump of the current network namespace to files, as the kernel sent them,
// to seed the fuzzer with real messages.
// Usage: capture_netlink OUT_PREFIX  ->  OUT_PREFIX-link.bin, OUT_PREFIX-qdisc.bin
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool Fail(const char* what)
{
    std::fprintf(stderr, "capture_netlink: %s: %s\n", what, std::strerror(errno));
    return false;
}

// Sends one dump request and appends every reply datagram, up to and
// including the one that carries NLMSG_DONE (or an error), to `out`.
bool Dump(int fd, uint16_t type, const void* body, size_t bodyLen, uint32_t seq, std::vector<uint8_t>& out)
{
    std::vector<uint8_t> request(NLMSG_SPACE(bodyLen), 0);
    auto* header = reinterpret_cast<nlmsghdr*>(request.data());
    header->nlmsg_len = NLMSG_LENGTH(bodyLen);
    header->nlmsg_type = type;
    header->nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    header->nlmsg_seq = seq;
    std::memcpy(NLMSG_DATA(header), body, bodyLen);
    if (send(fd, request.data(), header->nlmsg_len, 0) < 0) {
        return Fail("send");
    }

    std::vector<uint8_t> buffer(1 << 16);
    for (;;) {
        const ssize_t got = recv(fd, buffer.data(), buffer.size(), 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Fail("recv");
        }
        out.insert(out.end(), buffer.begin(), buffer.begin() + got);
        size_t left = static_cast<size_t>(got);
        for (auto* m = reinterpret_cast<nlmsghdr*>(buffer.data()); NLMSG_OK(m, left);
             m = NLMSG_NEXT(m, left)) {
            if (m->nlmsg_type == NLMSG_DONE || m->nlmsg_type == NLMSG_ERROR) {
                return true;
            }
        }
    }
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return Fail(path.c_str());
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_PREFIX\n", argv[0]);
        return 2;
    }
    const int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0) {
        Fail("socket");
        return 1;
    }

    ifinfomsg link{};
    link.ifi_family = AF_UNSPEC;
    std::vector<uint8_t> links;
    tcmsg qdisc{};
    qdisc.tcm_family = AF_UNSPEC;
    std::vector<uint8_t> qdiscs;
    const std::string prefix = argv[1];
    const bool ok = Dump(fd, RTM_GETLINK, &link, sizeof(link), 1, links) &&
                    Dump(fd, RTM_GETQDISC, &qdisc, sizeof(qdisc), 2, qdiscs) &&
                    WriteFile(prefix + "-link.bin", links) && WriteFile(prefix + "-qdisc.bin", qdiscs);
    close(fd);
    if (ok) {
        std::printf("%s: link dump %zu bytes, qdisc dump %zu bytes\n", prefix.c_str(), links.size(),
                    qdiscs.size());
    }
    return ok ? 0 : 1;
}
