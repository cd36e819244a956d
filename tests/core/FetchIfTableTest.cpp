#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "IfTableSnapshot.h"

namespace {

constexpr uint32_t kRowBytes = sizeof(MIB_IFROW);

// A platform call over a fixed list of interfaces: fills what fits, reports
// 122 when more exist (filling first or not, as asked) or a failure code.
struct FakePlatform {
    std::vector<uint32_t> indices;
    uint32_t failure = 0;
    bool fillOnOverflow = true;
    std::vector<uint32_t> sizesSeen;
    std::vector<bool> ordersSeen;

    uint32_t operator()(MIB_IFTABLE* table, uint32_t* size, bool order)
    {
        sizesSeen.push_back(*size);
        ordersSeen.push_back(order);
        if (failure != 0) {
            return failure;
        }
        const uint32_t fits = (*size - sizeof(uint32_t)) / kRowBytes;
        const bool overflow = indices.size() > fits;
        if (overflow && !fillOnOverflow) {
            *size = sizeof(uint32_t) + indices.size() * kRowBytes;
            return kErrorInsufficientBuffer;
        }
        uint32_t n = 0;
        for (; n < indices.size() && n < fits; ++n) {
            table->table[n] = MIB_IFROW{};
            table->table[n].dwIndex = indices[n];
        }
        table->dwNumEntries = n;
        return overflow ? kErrorInsufficientBuffer : kNoError;
    }
};

std::vector<uint32_t> Indices(const IfTableSnapshot& snapshot)
{
    std::vector<uint32_t> indices;
    for (uint32_t r = 0; r < snapshot.count(); ++r) {
        indices.push_back(snapshot.row(r).dwIndex);
    }
    return indices;
}

TEST(FetchIfTableTest, MapsEachPlatformResult)
{
    const struct {
        const char* name;
        std::vector<uint32_t> interfaces;
        uint32_t failure;
        bool fillOnOverflow;
        uint32_t status;
        std::vector<uint32_t> rows;
    } cases[] = {
        {"no interfaces", {}, 0, true, 0, {}},
        {"three interfaces", {3, 1, 2}, 0, true, 0, {3, 1, 2}},
        {"exactly eight", {1, 2, 3, 4, 5, 6, 7, 8}, 0, true, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"nine or more: the first eight", {9, 1, 2, 3, 4, 5, 6, 7, 8, 10}, 0, true, 0,
         {9, 1, 2, 3, 4, 5, 6, 7}},
        {"more than fit and nothing filled: no rows to show", {1, 2, 3, 4, 5, 6, 7, 8, 9}, 0,
         false, kErrorInsufficientBuffer, {}},
        {"a failure keeps its code", {1, 2}, EACCES, true, EACCES, {}},
        {"another failure code", {1, 2}, 50, true, 50, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform platform{c.interfaces, c.failure, c.fillOnOverflow, {}, {}};
        const IfTableSnapshot snapshot =
            FetchIfTable(false, [&](MIB_IFTABLE* t, uint32_t* s, bool o) { return platform(t, s, o); });
        EXPECT_EQ(snapshot.status, c.status);
        EXPECT_EQ(Indices(snapshot), c.rows);
        ASSERT_EQ(platform.sizesSeen.size(), 1u) << "one platform call per read";
        EXPECT_EQ(platform.sizesSeen[0], 6884u);
    }
}

TEST(FetchIfTableTest, PassesTheSortFlagThrough)
{
    for (bool sortByIndex : {false, true}) {
        FakePlatform platform{{1}, 0, true, {}, {}};
        FetchIfTable(sortByIndex,
                     [&](MIB_IFTABLE* t, uint32_t* s, bool o) { return platform(t, s, o); });
        ASSERT_EQ(platform.ordersSeen.size(), 1u);
        EXPECT_EQ(platform.ordersSeen[0], sortByIndex);
    }
}

TEST(FetchIfTableTest, NeverReportsMoreRowsThanTheBufferHolds)
{
    const IfTableSnapshot snapshot = FetchIfTable(false, [](MIB_IFTABLE* table, uint32_t*, bool) {
        table->dwNumEntries = 4000;
        return kNoError;
    });
    EXPECT_EQ(snapshot.status, kNoError);
    EXPECT_EQ(snapshot.count(), kIfTableCapacity);
}

}  // namespace
