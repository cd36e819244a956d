#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <vector>

#include "core/table/IfTableSnapshot.h"

namespace {

constexpr uint32_t kRowBytes = sizeof(MIB_IFROW);
constexpr uint32_t kRowOffset = offsetof(MIB_IFTABLE, table);

constexpr uint32_t SizeFor(uint32_t rows)
{
    return kRowOffset + rows * kRowBytes;
}

// The system's interfaces in its own order, indices not ascending.
std::vector<uint32_t> SystemIndices(uint32_t interfaces, bool byIndex)
{
    std::vector<uint32_t> indices;
    for (uint32_t i = 0; i < interfaces; ++i) {
        indices.push_back((i * 5) % 17 + 1);  // distinct up to 17 interfaces
    }
    if (byIndex) {
        std::sort(indices.begin(), indices.end());
    }
    return indices;
}

// One answer of the scripted platform call.
struct Step {
    enum Mode { kFill, kLeaveUnfilled, kFail };
    uint32_t interfaces;  // how many the system has at this call
    Mode mode = kFill;
    // kLeaveUnfilled: the size written back, 0 for what the table needs;
    // kFail: the code returned.
    uint32_t value = 0;
};

// A platform call that answers each call by the next step of a script:
// fills what fits of the table and reports 122 when more exist, reports 122
// leaving the buffer untouched (as Windows may), or fails.
struct ScriptedPlatform {
    std::vector<Step> script;
    std::vector<uint32_t> sizesSeen;
    std::vector<bool> ordersSeen;

    uint32_t operator()(MIB_IFTABLE* table, uint32_t* size, bool order)
    {
        sizesSeen.push_back(*size);
        ordersSeen.push_back(order);
        if (sizesSeen.size() > script.size()) {
            ADD_FAILURE() << "call " << sizesSeen.size() << " not in the script";
            return 31;
        }
        const Step& step = script[sizesSeen.size() - 1];
        if (step.mode == Step::kFail) {
            return step.value;
        }
        const std::vector<uint32_t> indices = SystemIndices(step.interfaces, order);
        const uint32_t fits = (*size - kRowOffset) / kRowBytes;
        const bool overflow = indices.size() > fits;
        if (overflow && step.mode == Step::kLeaveUnfilled) {
            *size = step.value != 0 ? step.value : SizeFor(step.interfaces);
            return kErrorInsufficientBuffer;
        }
        // Rows past the eighth lie beyond MIB_IFTABLE's declared array.
        auto* rows = reinterpret_cast<MIB_IFROW*>(reinterpret_cast<unsigned char*>(table) + kRowOffset);
        uint32_t n = 0;
        for (; n < indices.size() && n < fits; ++n) {
            rows[n] = MIB_IFROW{};
            rows[n].dwIndex = indices[n];
            rows[n].dwDescrLen = 1;
            rows[n].bDescr[0] = static_cast<uint8_t>('a' + n);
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

std::vector<uint32_t> FirstEight(uint32_t interfaces, bool byIndex)
{
    std::vector<uint32_t> indices = SystemIndices(interfaces, byIndex);
    indices.resize(std::min<size_t>(indices.size(), kIfTableCapacity));
    return indices;
}

TEST(FetchIfTableTest, MapsEachPlatformResult)
{
    using S = Step;
    const std::vector<uint32_t> none;
    // clang-format off
    const struct {
        const char* name;
        std::vector<Step> script;
        uint32_t status;
        uint32_t rowsFrom;  // the rows are the first eight of this many interfaces
        std::vector<uint32_t> sizes;  // *size at each call
    } cases[] = {
        {"no interfaces", {{0}}, kNoError, 0, {6884}},
        {"three interfaces", {{3}}, kNoError, 3, {6884}},
        {"exactly eight", {{8}}, kNoError, 8, {6884}},
        {"nine or more, filled: the first eight", {{10}}, kNoError, 10, {6884}},
        {"a failure keeps its code", {{2, S::kFail, EACCES}}, EACCES, 0, {6884}},
        {"another failure code", {{2, S::kFail, 50}}, 50, 0, {6884}},

        // 122 with the buffer untouched: asked again with the size written back.
        {"unfilled, then filled with 0", {{12, S::kLeaveUnfilled}, {12}}, kNoError, 12,
         {6884, SizeFor(12)}},
        {"unfilled, then filled with 122", {{12, S::kLeaveUnfilled}, {13}}, kNoError, 13,
         {6884, SizeFor(12)}},
        {"unfilled, then fewer than eight left", {{12, S::kLeaveUnfilled}, {5}}, kNoError, 5,
         {6884, SizeFor(12)}},
        {"grows once, then fits", {{12, S::kLeaveUnfilled}, {13, S::kLeaveUnfilled}, {13}},
         kNoError, 13, {6884, SizeFor(12), SizeFor(13)}},
        {"never fills: three calls, then 122",
         {{12, S::kLeaveUnfilled}, {13, S::kLeaveUnfilled}, {14, S::kLeaveUnfilled}},
         kErrorInsufficientBuffer, 0, {6884, SizeFor(12), SizeFor(13)}},
        {"size not grown", {{12, S::kLeaveUnfilled, 6884}}, kErrorInvalidData, 0, {6884}},
        {"size smaller than offered", {{12, S::kLeaveUnfilled, 100}}, kErrorInvalidData, 0,
         {6884}},
        {"size not grown on the retry", {{12, S::kLeaveUnfilled}, {13, S::kLeaveUnfilled, SizeFor(12)}},
         kErrorInvalidData, 0, {6884, SizeFor(12)}},
        {"size beyond any real table", {{12, S::kLeaveUnfilled, kMaxIfTableBytes + 1}},
         kErrorNotEnoughMemory, 0, {6884}},
        {"largest size still taken", {{12, S::kLeaveUnfilled, kMaxIfTableBytes}, {12}}, kNoError,
         12, {6884, kMaxIfTableBytes}},
        {"the retry fails with its own code", {{12, S::kLeaveUnfilled}, {12, S::kFail, 31}}, 31, 0,
         {6884, SizeFor(12)}},
        {"the retry fails with another code", {{12, S::kLeaveUnfilled}, {12, S::kFail, EACCES}},
         EACCES, 0, {6884, SizeFor(12)}},
    };
    // clang-format on
    for (const auto& c : cases) {
        for (const bool sortByIndex : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.name << (sortByIndex ? ", by index" : ", system order"));
            ScriptedPlatform platform{c.script, {}, {}};
            const IfTableSnapshot snapshot = FetchIfTable(
                sortByIndex, [&](MIB_IFTABLE* t, uint32_t* s, bool o) { return platform(t, s, o); });
            EXPECT_EQ(snapshot.status, c.status);
            EXPECT_EQ(Indices(snapshot), c.status == kNoError ? FirstEight(c.rowsFrom, sortByIndex) : none);
            EXPECT_EQ(platform.sizesSeen, c.sizes);
            // Every call is asked for the same order.
            EXPECT_EQ(platform.ordersSeen, std::vector<bool>(platform.ordersSeen.size(), sortByIndex));
        }
    }
}

TEST(FetchIfTableTest, RowsFromTheRetryAreCopiedWhole)
{
    ScriptedPlatform platform{{{12, Step::kLeaveUnfilled}, {12}}, {}, {}};
    const IfTableSnapshot snapshot =
        FetchIfTable(false, [&](MIB_IFTABLE* t, uint32_t* s, bool o) { return platform(t, s, o); });
    ASSERT_EQ(snapshot.count(), kIfTableCapacity);
    for (uint32_t r = 0; r < kIfTableCapacity; ++r) {
        EXPECT_EQ(snapshot.row(r).dwDescrLen, 1u);
        EXPECT_EQ(snapshot.row(r).bDescr[0], 'a' + r);
    }
}

TEST(FetchIfTableTest, NeverReportsMoreRowsThanTheBufferHolds)
{
    // A count the call wrote beyond the rows, on the first call or on the retry.
    const IfTableSnapshot first = FetchIfTable(false, [](MIB_IFTABLE* table, uint32_t*, bool) {
        table->dwNumEntries = 4000;
        return kNoError;
    });
    EXPECT_EQ(first.status, kNoError);
    EXPECT_EQ(first.count(), kIfTableCapacity);
    EXPECT_EQ(first.buffer.dwNumEntries, kIfTableCapacity);

    int calls = 0;
    const IfTableSnapshot retried = FetchIfTable(false, [&](MIB_IFTABLE* table, uint32_t* size, bool) {
        if (++calls == 1) {
            *size = SizeFor(12);
            return kErrorInsufficientBuffer;
        }
        table->dwNumEntries = 4000;
        return kNoError;
    });
    EXPECT_EQ(retried.status, kNoError);
    EXPECT_EQ(retried.buffer.dwNumEntries, kIfTableCapacity);
}

TEST(FetchIfTableTest, SuccessWithoutACountWrittenIsInvalidData)
{
    // The call says 0 yet leaves the count as the fetch set it: no rows.
    const IfTableSnapshot first = FetchIfTable(false, [](MIB_IFTABLE*, uint32_t*, bool) { return kNoError; });
    EXPECT_EQ(first.status, kErrorInvalidData);
    EXPECT_EQ(first.count(), 0u);

    int calls = 0;
    const IfTableSnapshot retried = FetchIfTable(false, [&](MIB_IFTABLE*, uint32_t* size, bool) {
        if (++calls == 1) {
            *size = SizeFor(12);
            return kErrorInsufficientBuffer;
        }
        return kNoError;
    });
    EXPECT_EQ(retried.status, kErrorInvalidData);
    EXPECT_EQ(retried.count(), 0u);
}

}  // namespace
