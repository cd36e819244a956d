// The memory behind dwLastChange: first sight, changes, wrap, eviction.
#include <gtest/gtest.h>

#include "core/linux/LastChangeTable.h"

namespace vantrel::rtnl {
namespace {

TEST(LastChangeTable, StateChangesAreTimed)
{
    struct Step {
        uint32_t ifindex, oper, now, expected;
    };
    const Step steps[] = {
        {1, 5, 100, 0},                                      // first sight: no change seen yet
        {1, 5, 200, 0},                                      // unchanged
        {2, 2, 250, 0},                                      // another interface, its own entry
        {1, 2, 300, 300},                                    // went down
        {1, 2, 400, 300},                                    // stays down, time kept
        {2, 2, 450, 0},   {1, 5, 0xFFFFFFF0u, 0xFFFFFFF0u},  // near the wrap: stored as given
        {1, 3, 5, 5},                                        // after the wrap
    };
    LastChangeTable table;
    for (const Step& s : steps) {
        EXPECT_EQ(table.Observe(s.ifindex, s.oper, s.now), s.expected)
            << "ifindex " << s.ifindex << " at " << s.now;
    }
}

TEST(LastChangeTable, FullTableForgetsTheLeastRecentlySeen)
{
    LastChangeTable table;
    const uint32_t n = LastChangeTable::kCapacity;
    for (uint32_t i = 1; i <= n; ++i)
        table.Observe(i, 5, 10);
    table.Observe(1, 5, 20);  // 1 is fresh again; 2 is now the oldest
    EXPECT_EQ(table.Observe(n + 1, 5, 30), 0u);

    // 1 is still known, so a change is timed; 2 was forgotten, so it starts over.
    EXPECT_EQ(table.Observe(1, 2, 40), 40u);
    EXPECT_EQ(table.Observe(2, 2, 50), 0u);
    EXPECT_EQ(table.Observe(n + 1, 2, 60), 60u);
}

TEST(LastChangeTable, BootTimeMovesForward)
{
    const uint32_t first = BootTimeCentiseconds();
    EXPECT_NE(first, 0u);
    EXPECT_GE(BootTimeCentiseconds() - first, 0u);
    EXPECT_LT(BootTimeCentiseconds() - first, 100u);  // well under a second apart
}

}  // namespace
}  // namespace vantrel::rtnl
