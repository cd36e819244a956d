// Speed conversion and the argument checks that need no kernel.
#include <gtest/gtest.h>

#include "core/table/GetIfTable.h"
#include "core/linux/EthtoolQuery.h"

namespace vantrel::rtnl {
namespace {

TEST(EthtoolQuery, SpeedInBitsPerSecond)
{
    struct Case {
        uint32_t mbps, bits;
    };
    // The result is Mb/s times 1,000,000, held to 32 bits: 4294 gives 4,294,000,000, which fits,
    // while 4295 would give 4,295,000,000, past 4,294,967,295. Only the all-ones input means
    // unknown and gives 0; one less is a speed like the others and saturates.
    const Case cases[] = {
        {0xFFFFFFFFu, 0},  // SPEED_UNKNOWN
        {0, 0},
        {10, 10000000u},
        {1000, 1000000000u},
        {4294, 4294000000u},
        {4295, 4294967295u},  // first speed past 32 bits saturates
        {10000, 4294967295u},
        {0xFFFFFFFEu, 4294967295u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpeedBitsPerSecond(c.mbps), c.bits) << c.mbps << " Mb/s";
}

TEST(EthtoolQuery, UnusableNamesAndSocketsGiveUnknown)
{
    const int fd = OpenQuerySocket();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(EthtoolSpeedMbps(fd, ""), 0xFFFFFFFFu);
    // 29 characters, where an interface name has at most 15 and its terminator.
    EXPECT_EQ(EthtoolSpeedMbps(fd, "a-name-far-too-long-for-ifreq"), 0xFFFFFFFFu);
    EXPECT_EQ(EthtoolSpeedMbps(-1, "lo"), 0xFFFFFFFFu);
    EXPECT_FALSE(IsWireless(fd, "a-name-far-too-long-for-ifreq"));
    EXPECT_FALSE(IsWireless(-1, "lo"));
    close(fd);
}

TEST(GetIfTableArguments, NullPointersAreInvalidParameters)
{
    MIB_IFTABLE table{};
    uint32_t size = sizeof table;
    EXPECT_EQ(GetIfTable(nullptr, &size, false), 87u);
    EXPECT_EQ(GetIfTable(&table, nullptr, true), 87u);
    // Neither refused call may touch the caller's size.
    EXPECT_EQ(size, sizeof table);
}

}  // namespace
}  // namespace vantrel::rtnl
