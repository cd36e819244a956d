#include "core/linux/EthtoolQuery.h"

#include <cstddef>
#include <cstring>

#include <linux/ethtool.h>
#include <linux/if.h>
#include <linux/sockios.h>
#include <linux/wireless.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace vantrel::rtnl {
namespace {

constexpr uint32_t kSpeedUnknown = 0xFFFFFFFFu;

bool FillName(char (&dest)[IFNAMSIZ], const char* name)
{
    const size_t len = strnlen(name, IFNAMSIZ);
    if (len == 0 || len >= IFNAMSIZ)
        return false;
    std::memcpy(dest, name, len + 1);
    return true;
}

// ETHTOOL_GSET answers the speed in one call for every driver that knows it
// (the kernel derives it from the newer link settings); the newer request
// needs a second call just to learn the size of masks we do not read.
bool SettingsSpeed(int fd, ifreq& ifr, uint32_t& speed)
{
    ethtool_cmd cmd{};
    cmd.cmd = ETHTOOL_GSET;
    ifr.ifr_data = reinterpret_cast<char*>(&cmd);
    if (ioctl(fd, SIOCETHTOOL, &ifr) != 0)
        return false;
    speed = ethtool_cmd_speed(&cmd);
    return true;
}

}  // namespace

int OpenQuerySocket()
{
    // AF_UNIX serves when the namespace has no IPv4: unknown ioctls fall
    // through to the device layer for any socket family.
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd >= 0)
        return fd;
    return socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
}

uint32_t EthtoolSpeedMbps(int fd, const char* name)
{
    ifreq ifr{};
    if (fd < 0 || !FillName(ifr.ifr_name, name))
        return kSpeedUnknown;
    uint32_t speed = kSpeedUnknown;
    return SettingsSpeed(fd, ifr, speed) ? speed : kSpeedUnknown;
}

uint32_t SpeedBitsPerSecond(uint32_t speedMbps)
{
    if (speedMbps == kSpeedUnknown)
        return 0;
    const uint64_t bits = static_cast<uint64_t>(speedMbps) * 1000000u;
    return bits > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(bits);
}

bool IsWireless(int fd, const char* name)
{
    iwreq request{};
    if (fd < 0 || !FillName(request.ifr_name, name))
        return false;
    return ioctl(fd, SIOCGIWNAME, &request) == 0;
}

}  // namespace vantrel::rtnl
