// The real table read while another thread adds and deletes veth pairs as
// fast as the kernel lets it, in a private network namespace. Every read must
// either fail with a status or give complete, consistent rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/linux/LinkControl.h"
#include "tests/support/linux/PrivateNetns.h"
#include "core/table/IfTableSnapshot.h"

namespace {

// Sixteen pair slots: between 1 and 33 interfaces, so reads see fewer than
// eight rows and more than fit, and a dump grows past one reply (about 20
// interfaces) where the kernel can flag it as interrupted by a change.
constexpr int kPairSlots = 16;
// Reads go on until both figures are reached; making a veth pair takes the
// kernel milliseconds, reading the table a fraction of one.
constexpr long kMinReads = 5000;
constexpr long kMinChanges = 500;
constexpr auto kTimeLimit = std::chrono::seconds(120);

std::string Name(const MIB_IFROW& row)
{
    return std::string(reinterpret_cast<const char*>(row.bDescr),
                       std::min<uint32_t>(row.dwDescrLen, kMaxIfDescrLen));
}

// Empty when the read is whole and consistent, else what is wrong with it.
std::string CheckRead(const IfTableSnapshot& read, bool sorted)
{
    if (read.count() > kIfTableCapacity) {
        return "count " + std::to_string(read.count());
    }
    std::set<uint32_t> indices;
    uint32_t previous = 0;
    for (uint32_t position = 0; position < read.count(); ++position) {
        const MIB_IFROW& row = read.row(position);
        const std::string where = "row " + std::to_string(position) + ": ";
        if (row.dwIndex == 0) {
            return where + "index 0";
        }
        if (!indices.insert(row.dwIndex).second) {
            return where + "index " + std::to_string(row.dwIndex) + " twice";
        }
        if (sorted && row.dwIndex < previous) {
            return where + "not ascending";
        }
        previous = row.dwIndex;
        if (row.dwDescrLen == 0 || row.dwDescrLen >= kMaxIfDescrLen) {
            return where + "name length " + std::to_string(row.dwDescrLen);
        }
        if (std::memchr(row.bDescr, 0, row.dwDescrLen) != nullptr || row.bDescr[row.dwDescrLen] != 0) {
            return where + "name not zero-terminated at its length";
        }
        if (row.dwPhysAddrLen > kMaxPhysAddrLen) {
            return where + "address length " + std::to_string(row.dwPhysAddrLen);
        }
        // Only the loopback and our veth ends live here; a row that mixes
        // their fields was read half from one interface and half from another.
        const std::string name = Name(row);
        if (name == "lo") {
            if (row.dwIndex != 1 || row.dwType != 24 || row.dwMtu != 65536) {
                return where + "loopback with wrong index, type or MTU";
            }
        } else if (name.rfind("churn", 0) == 0) {
            if (row.dwType != 6 || row.dwMtu != 1500 || row.dwPhysAddrLen != 6) {
                return where + name + " with wrong type, MTU or address length";
            }
        } else {
            return where + "unknown interface '" + name + "'";
        }
    }
    // By index the loopback, the oldest and smallest, always comes first.
    if (sorted && (read.count() == 0 || read.row(0).dwIndex != 1)) {
        return "sorted read does not start with the loopback";
    }
    return {};
}

TEST(InterfaceChurn, EveryReadIsWholeOrFailsWithAStatus)
{
    if (const std::string why = EnterPrivateNetns(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    {
        LinkControl probe;
        ASSERT_TRUE(probe.ok());
        if (const int error = probe.AddVethPair("churnprobe", "churnprobe.p")) {
            GTEST_SKIP() << "this kernel cannot make veth pairs: " << std::strerror(error);
        }
        ASSERT_EQ(probe.Delete("churnprobe"), 0);
    }

    std::atomic<bool> stop{false};
    std::atomic<long> changes{0};
    std::atomic<int> churnError{0};
    std::thread churn([&] {
        LinkControl links;
        if (!links.ok()) {
            churnError = EBADF;
            return;
        }
        std::mt19937 random(20240611);
        bool present[kPairSlots] = {};
        while (!stop) {
            const int slot = static_cast<int>(random() % kPairSlots);
            const std::string name = "churn" + std::to_string(slot);
            const int error = present[slot] ? links.Delete(name) : links.AddVethPair(name, name + "p");
            if (error != 0) {
                churnError = error;
                return;
            }
            present[slot] = !present[slot];
            ++changes;
        }
    });

    long successes = 0;
    long failures = 0;
    long full = 0;
    std::map<uint32_t, long> failureCodes;
    std::vector<std::string> faults;
    const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
    long read = 0;
    for (; (read < kMinReads || changes < kMinChanges) && churnError == 0 &&
           std::chrono::steady_clock::now() < deadline;
         ++read) {
        const bool sorted = read % 2 == 1;
        const IfTableSnapshot snapshot = FetchIfTable(sorted);
        if (snapshot.status != kNoError) {
            ++failures;
            ++failureCodes[snapshot.status];
            continue;
        }
        ++successes;
        full += snapshot.count() == kIfTableCapacity;
        if (std::string fault = CheckRead(snapshot, sorted); !fault.empty() && faults.size() < 10) {
            faults.push_back("read " + std::to_string(read) + ": " + fault);
        }
    }
    stop = true;
    churn.join();

    std::printf(
        "churn: %ld interface changes during %ld reads: %ld succeeded (%ld of them "
        "with eight rows), %ld failed\n",
        changes.load(), successes + failures, successes, full, failures);
    for (const auto& [code, times] : failureCodes) {
        std::printf("churn: status %u (%s) %ld times\n", code, std::strerror(static_cast<int>(code)), times);
    }
    ASSERT_EQ(churnError.load(), 0) << std::strerror(churnError.load());
    EXPECT_GE(read, kMinReads);
    EXPECT_GE(changes.load(), kMinChanges) << "too few changes while the table was read";
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

}  // namespace
