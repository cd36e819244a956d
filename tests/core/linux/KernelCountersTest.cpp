// Every link's 64-bit counters as the kernel table source reads them, in a
// private network namespace with more links than the window shows: each
// link in the kernel's order with the kernel's own counters, and one link
// dump a refresh while the counters are read after each table read. Needs
// root; without it each test is skipped with a message.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <net/if.h>

#include "core/counters/CounterTable.h"
#include "core/linux/KernelTableSource.h"
#include "core/table/GetIfTable.h"
#include "tests/support/linux/LinkControl.h"
#include "tests/support/linux/NetDevCounters.h"
#include "QuietNetnsTest.h"
#include "tests/support/linux/PrivateNetns.h"

namespace {

using vantrel::rtnl::KernelTableSource;

// A link as `ip -o link` shows it.
struct IpLink {
    uint32_t index = 0;
    std::string name;
    bool up = false;       // UP among its flags
    bool lowerUp = false;  // LOWER_UP among them
    std::string state;     // UP, DOWN, LOWERLAYERDOWN, UNKNOWN, ...
    std::string linkType;  // after "link/": ether, loopback, ...
};

// The links of the thread's namespace in the order `ip` lists them, which
// is the kernel's dump order.
std::vector<IpLink> IpLinks()
{
    std::vector<IpLink> links;
    FILE* pipe = popen("ip -o link show 2>/dev/null", "r");
    if (pipe == nullptr)
        return links;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        // "12: p0a@p0b: <BROADCAST,MULTICAST,UP,LOWER_UP> mtu 1500 ... state UP mode ..."
        const std::string line = buffer;
        IpLink link;
        link.index = static_cast<uint32_t>(std::stoul(line));
        const size_t nameAt = line.find(": ") + 2;
        link.name = line.substr(nameAt, line.find_first_of("@:", nameAt) - nameAt);
        const size_t flagsAt = line.find('<');
        const std::string flags = "," + line.substr(flagsAt + 1, line.find('>') - flagsAt - 1) + ",";
        link.up = flags.find(",UP,") != std::string::npos;
        link.lowerUp = flags.find(",LOWER_UP,") != std::string::npos;
        const size_t stateAt = line.find(" state ") + 7;
        link.state = line.substr(stateAt, line.find(' ', stateAt) - stateAt);
        const size_t typeAt = line.find(" link/") + 6;
        link.linkType = line.substr(typeAt, line.find(' ', typeAt) - typeAt);
        links.push_back(link);
    }
    pclose(pipe);
    return links;
}

// RFC 2863's ifOperStatus of what `ip` shows.
uint32_t ExpectedOperStatus(const IpLink& link)
{
    if (!link.up)
        return 2;
    const std::map<std::string, uint32_t> byState = {
        {"UP", 1}, {"DOWN", 2}, {"TESTING", 3}, {"DORMANT", 5}, {"NOTPRESENT", 6}, {"LOWERLAYERDOWN", 7}};
    const auto known = byState.find(link.state);
    if (known != byState.end())
        return known->second;
    return 1;  // UNKNOWN while up is running: the loopback, a bridge without ports
}

std::unique_ptr<CounterTable> ReadCounters()
{
    auto table = std::make_unique<CounterTable>();
    EXPECT_EQ(ReadInterfaceCounters(*table), 0u);
    return table;
}

uint64_t LinkDumps()
{
    return KernelTableSource::OfThisProcess().WhatIsKept().linkDumps;
}

// The window's table read: eight rows, whatever the namespace holds.
MIB_IFTABLE ReadTable()
{
    MIB_IFTABLE table{};
    uint32_t size = sizeof table;
    const uint32_t status = GetIfTable(&table, &size, false);
    EXPECT_TRUE(status == kNoError || status == kErrorInsufficientBuffer) << status;
    return table;
}

// The kernel's counters, read twice alike so that nothing was moving.
std::map<std::string, NetDevOctets> SettledNetDev()
{
    std::map<std::string, NetDevOctets> last = ReadNetDev();
    for (int i = 0; i < 100; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::map<std::string, NetDevOctets> now = ReadNetDev();
        if (now == last)
            return now;
        last = std::move(now);
    }
    ADD_FAILURE() << "the counters kept moving";
    return last;
}

// What a counter table says against the kernel's counters, link by link.
::testing::AssertionResult SameCounters(const CounterTable& table,
                                        const std::map<std::string, NetDevOctets>& kernel)
{
    if (table.count != kernel.size())
        return ::testing::AssertionFailure()
               << table.count << " links listed, the kernel has " << kernel.size();
    for (uint32_t i = 0; i < table.count; ++i) {
        const CounterRow& row = table.rows[i];
        const auto known = kernel.find(std::string(row.Name()));
        if (known == kernel.end())
            return ::testing::AssertionFailure() << row.Name() << " is no link of the kernel";
        if (row.inOctets != known->second.received || row.outOctets != known->second.sent)
            return ::testing::AssertionFailure()
                   << row.Name() << " listed with " << row.inOctets << " in, " << row.outOctets
                   << " out; the kernel counts " << known->second.received << " in, " << known->second.sent
                   << " out";
    }
    return ::testing::AssertionSuccess();
}

class KernelCounters : public QuietNetnsTest {
protected:
    void SetUp() override
    {
        QuietNetnsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Made here, so that its socket is of this namespace.
        links = std::make_unique<LinkControl>();
        ASSERT_TRUE(links->ok());
    }

    // Twelve links, more than the window's eight, in several states: the
    // loopback, four veth pairs (both ends up, one end up, both down) and
    // three bridges (up without ports, down).
    void MakeTwelveLinks()
    {
        ASSERT_EQ(links->SetUp("lo"), 0);
        for (int pair = 0; pair < 4; ++pair) {
            const std::string a = "p" + std::to_string(pair) + "a";
            const std::string b = "p" + std::to_string(pair) + "b";
            ASSERT_EQ(links->AddVethPair(a, b), 0);
            // Large frames, so that gigabytes cross in a fraction of a second.
            ASSERT_EQ(links->SetMtu(a, kMtu), 0);
            ASSERT_EQ(links->SetMtu(b, kMtu), 0);
            if (pair < 3) {
                ASSERT_EQ(links->SetUp(a), 0);
            }
            if (pair < 2) {
                ASSERT_EQ(links->SetUp(b), 0);
            }
        }
        for (const char* bridge : {"br0", "br1", "br2"}) {
            ASSERT_EQ(links->AddBridge(bridge), 0);
        }
        ASSERT_EQ(links->SetUp("br0"), 0);
        ASSERT_EQ(links->SetUp("br2"), 0);
        // The carrier's state reaches the operational state a moment later.
        const std::map<std::string, std::string> settled = {
            {"p0a", "UP"}, {"p0b", "UP"}, {"p1a", "UP"}, {"p1b", "UP"}, {"p2a", "LOWERLAYERDOWN"}};
        for (int i = 0; i < 300; ++i) {
            size_t matching = 0;
            for (const IpLink& link : IpLinks()) {
                const auto want = settled.find(link.name);
                matching += want != settled.end() && want->second == link.state;
            }
            if (matching == settled.size())
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_EQ(IpLinks().size(), 12u);
    }

    // Frames from one end of a pair to the other; returns once the kernel
    // counted them.
    void Send(const std::string& from, uint64_t octets, size_t frameLength)
    {
        const int index = static_cast<int>(if_nametoindex(from.c_str()));
        ASSERT_GT(index, 0) << from;
        ASSERT_GE(SendOctets(index, octets, frameLength), octets);
    }

    static constexpr unsigned kMtu = 65000;
    std::unique_ptr<LinkControl> links;
};

TEST_F(KernelCounters, EveryLinkListedWithTheKernelsOwnCounters)
{
    MakeTwelveLinks();
    // More than 2^32 bytes across one pair; a few frames each way across another.
    const uint64_t large = (1ull << 32) + 100'000'000;
    Send("p0a", large, kMtu + 14);
    Send("p1a", 3 * 1000, 1000);
    Send("p1b", 2 * 700, 700);
    const std::map<std::string, NetDevOctets> kernel = SettledNetDev();
    ASSERT_GE(kernel.at("p0b").received, large) << "fewer bytes crossed than were sent";

    const int64_t before = SteadyMs();
    const std::unique_ptr<CounterTable> table = ReadCounters();
    const int64_t after = SteadyMs();
    EXPECT_EQ(table->status, 0u);
    EXPECT_GE(table->readMs, before);
    EXPECT_LE(table->readMs, after);
    EXPECT_TRUE(SameCounters(*table, kernel));
    EXPECT_EQ(ReadNetDev(), kernel) << "the counters moved during the read";

    const std::vector<IpLink> ip = IpLinks();
    ASSERT_EQ(table->count, ip.size());
    EXPECT_EQ(table->total, ip.size());
    EXPECT_FALSE(table->Overflowed());
    for (uint32_t i = 0; i < table->count; ++i) {
        const CounterRow& row = table->rows[i];
        SCOPED_TRACE(ip[i].name);
        EXPECT_EQ(row.Name(), ip[i].name);
        EXPECT_EQ(row.index, ip[i].index);
        EXPECT_EQ(row.id, ip[i].index);
        EXPECT_EQ(row.operStatus, ExpectedOperStatus(ip[i])) << "ip says " << ip[i].state;
        // The usage record leaves the loopback out of "All but loopback".
        EXPECT_EQ(row.type, ip[i].linkType == "loopback" ? kLoopbackIfType : 6u)
            << "ip says " << ip[i].linkType;
        EXPECT_EQ(row.Description(), "");
    }
}

// While the counters are read after each table read (the graph open), the
// table read's dump gathers them: one dump a refresh. A counter read with
// no table read since the last one dumps the links itself.
TEST_F(KernelCounters, OneDumpARefreshWhileCountersFollowEachTableRead)
{
    MakeTwelveLinks();
    // The source's state as a previous test may have left it: a counter
    // read that dumped or took what a read gathered, either way.
    ReadCounters();

    struct Step {
        const char* what;
        int tableReads;
        uint64_t dumps;
        bool fromTableRead;  // the counters are those of the last table read
    };
    const Step steps[] = {
        {"a table read after a counter read gathers for the next", 1, 1, true},
        {"and so every refresh", 1, 1, true},
        {"and again", 1, 1, true},
        {"a counter read with no table read before it", 0, 1, false},
        {"a table read after it gathers again", 1, 1, true},
        {"two table reads: the second gathers nothing", 2, 3, false},
        {"a table read after that counter read", 1, 1, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        std::map<std::string, NetDevOctets> atTableRead;
        MIB_IFTABLE table{};
        int64_t tableStart = 0, tableEnd = 0;
        const uint64_t dumpsBefore = LinkDumps();
        for (int read = 0; read < step.tableReads; ++read) {
            atTableRead = SettledNetDev();
            tableStart = SteadyMs();
            table = ReadTable();
            tableEnd = SteadyMs();
            ASSERT_EQ(ReadNetDev(), atTableRead) << "the counters moved during the table read";
        }
        // Traffic between the table read and the counter read tells which
        // dump the counters come from.
        Send("p0a", 5 * 1000, 1000);
        Send("p1b", 3 * 1000, 1000);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        const std::map<std::string, NetDevOctets> now = SettledNetDev();
        const int64_t countersStart = SteadyMs();
        const std::unique_ptr<CounterTable> counters = ReadCounters();
        const int64_t countersEnd = SteadyMs();

        EXPECT_EQ(LinkDumps() - dumpsBefore, step.dumps);
        ASSERT_EQ(counters->total, 12u);
        if (step.fromTableRead) {
            EXPECT_TRUE(SameCounters(*counters, atTableRead));
            EXPECT_GE(counters->readMs, tableStart);
            EXPECT_LE(counters->readMs, tableEnd);
            // The window's rows of that read carry the same counters, cut to 32 bits.
            ASSERT_EQ(table.dwNumEntries, kIfTableCapacity);
            for (uint32_t r = 0; r < table.dwNumEntries; ++r) {
                const MIB_IFROW& row = table.table[r];
                const CounterRow& listed = counters->rows[r];
                EXPECT_EQ(listed.index, row.dwIndex);
                EXPECT_EQ(static_cast<uint32_t>(listed.inOctets), row.dwInOctets) << listed.Name();
                EXPECT_EQ(static_cast<uint32_t>(listed.outOctets), row.dwOutOctets) << listed.Name();
            }
        } else {
            EXPECT_TRUE(SameCounters(*counters, now));
            EXPECT_GE(counters->readMs, countersStart);
            EXPECT_LE(counters->readMs, countersEnd);
        }
    }
}

// What a table read gathered in one namespace is not handed out in another:
// a thread that moved reads the links of the namespace it is in.
TEST_F(KernelCounters, CountersFollowTheThreadIntoAnotherNamespace)
{
    ASSERT_EQ(links->AddVethPair("va", "vb"), 0);
    ReadCounters();
    ReadTable();  // gathers the counters of this namespace for the next counter read
    bool denied = false;
    ASSERT_EQ(EnterPrivateNetns(&denied), "");
    const std::unique_ptr<CounterTable> table = ReadCounters();
    ASSERT_EQ(table->count, 1u);
    EXPECT_EQ(table->rows[0].Name(), "lo");
}

}  // namespace
