// Per-interface facts that rtnetlink does not carry, asked through ioctls on
// a socket of the caller's network namespace.
#pragma once

#include <cstdint>

namespace vantrel::rtnl {

// A datagram socket to ask on, or -1. Close it with close().
[[nodiscard]] int OpenQuerySocket();

// Link speed in Mb/s from SIOCETHTOOL; 0xFFFFFFFF (SPEED_UNKNOWN) when the
// driver does not know or has no ethtool support.
uint32_t EthtoolSpeedMbps(int fd, const char* name);

// MIB-II ifSpeed: bits per second, saturating at 4294967295, 0 when unknown.
uint32_t SpeedBitsPerSecond(uint32_t speedMbps);

// True when the interface answers the wireless-extensions name query, which
// cfg80211 drivers do.
bool IsWireless(int fd, const char* name);

}  // namespace vantrel::rtnl
