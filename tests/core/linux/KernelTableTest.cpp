// GetIfTable against the real kernel. Every test moves the process into a
// fresh network namespace of its own, makes the interfaces it needs there
// with iproute2, and compares what GetIfTable reads with what it set up and
// with what `ip -j link` reports. Needs root; without it each test is skipped
// with a message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/table/GetIfTable.h"
#include "core/linux/KernelTableSource.h"
#include "core/linux/LastChangeTable.h"
#include "core/linux/RouteSocket.h"
#include "QuietNetnsTest.h"
#include "tests/support/linux/PrivateNetns.h"

namespace {

// ---- running iproute2 ----

std::string Capture(const std::string& command)
{
    std::string out;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    const int status = pclose(pipe);
    if (status != 0)
        out = "failed (" + std::to_string(status) + "): " + out;
    return out;
}

::testing::AssertionResult Shell(const std::string& command)
{
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    if (status == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "`" << command << "` failed: " << Capture(command);
}

// ---- a minimal reading of `ip -j link` ----

// The top-level objects of a JSON array, as text.
std::vector<std::string> JsonObjects(const std::string& json)
{
    std::vector<std::string> objects;
    int depth = 0;
    bool inString = false;
    size_t start = 0;
    for (size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{' && depth++ == 0)
            start = i;
        else if (c == '}' && --depth == 0)
            objects.push_back(json.substr(start, i - start + 1));
    }
    return objects;
}

// The value of a string or number field of an object; "" when absent.
std::string JsonField(const std::string& object, const std::string& key)
{
    const std::string pattern = "\"" + key + "\":";
    const size_t at = object.find(pattern);
    if (at == std::string::npos)
        return "";
    size_t i = at + pattern.size();
    if (object[i] == '"') {
        const size_t end = object.find('"', i + 1);
        return object.substr(i + 1, end - i - 1);
    }
    const size_t end = object.find_first_of(",}", i);
    return object.substr(i, end - i);
}

struct IpLink {
    uint32_t index = 0;
    std::string name, linkType, operState, address;
    uint32_t mtu = 0;
    bool adminUp = false;
};

// Interfaces in the order `ip -j link` lists them, which is the kernel's dump order.
std::vector<IpLink> IpLinks()
{
    std::vector<IpLink> links;
    for (const std::string& object : JsonObjects(Capture("ip -j link show"))) {
        IpLink link;
        link.index = static_cast<uint32_t>(std::stoul(JsonField(object, "ifindex")));
        link.name = JsonField(object, "ifname");
        link.linkType = JsonField(object, "link_type");
        link.operState = JsonField(object, "operstate");
        link.address = JsonField(object, "address");
        link.mtu = static_cast<uint32_t>(std::stoul(JsonField(object, "mtu")));
        const size_t flags = object.find("\"flags\":[");
        link.adminUp =
            flags != std::string::npos &&
            object.substr(flags, object.find(']', flags) - flags).find("\"UP\"") != std::string::npos;
        links.push_back(link);
    }
    return links;
}

// ---- reading the table ----

constexpr uint32_t SizeFor(uint32_t rows)
{
    return 4 + rows * static_cast<uint32_t>(sizeof(MIB_IFROW));
}

struct Read {
    uint32_t status = 0;
    MIB_IFTABLE table{};
    std::vector<uint32_t> Indices() const
    {
        std::vector<uint32_t> v;
        for (uint32_t i = 0; i < table.dwNumEntries && i < kIfTableCapacity; ++i)
            v.push_back(table.table[i].dwIndex);
        return v;
    }
};

Read ReadTable(bool order, uint32_t size = sizeof(MIB_IFTABLE))
{
    Read read;
    read.status = GetIfTable(&read.table, &size, order);
    return read;
}

std::string Name(const MIB_IFROW& row)
{
    return std::string(reinterpret_cast<const char*>(row.bDescr), row.dwDescrLen);
}

// The row of the named interface in a full read by index (fails when absent).
MIB_IFROW RowOf(const std::string& name)
{
    const Read read = ReadTable(true);
    EXPECT_EQ(read.status, 0u);
    for (uint32_t i = 0; i < read.table.dwNumEntries; ++i) {
        if (Name(read.table.table[i]) == name)
            return read.table.table[i];
    }
    ADD_FAILURE() << name << " not in the table";
    return MIB_IFROW{};
}

// Re-reads until `done` holds for the named row or two seconds pass; the
// kernel applies carrier and queue changes asynchronously.
MIB_IFROW WaitForRow(const std::string& name, const std::function<bool(const MIB_IFROW&)>& done)
{
    MIB_IFROW row{};
    for (int i = 0; i < 200; ++i) {
        row = RowOf(name);
        if (done(row))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return row;
}

std::string FormatMac(const uint8_t* bytes, uint32_t len)
{
    std::string text;
    char part[4];
    for (uint32_t i = 0; i < len; ++i) {
        std::snprintf(part, sizeof part, i ? ":%02x" : "%02x", bytes[i]);
        text += part;
    }
    return text;
}

// Sends raw Ethernet frames of the given total sizes out of `from` to
// `toMac`, with an ethertype nobody listens to. Returns the bytes sent.
uint64_t SendFrames(uint32_t fromIndex, const uint8_t (&toMac)[6], const std::vector<size_t>& sizes)
{
    const int fd = socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, 0);  // protocol 0: send only
    EXPECT_GE(fd, 0) << std::strerror(errno);
    if (fd < 0)
        return 0;
    sockaddr_ll to{};
    to.sll_family = AF_PACKET;
    to.sll_ifindex = static_cast<int>(fromIndex);
    to.sll_halen = 6;
    std::memcpy(to.sll_addr, toMac, 6);
    uint64_t sent = 0;
    for (size_t size : sizes) {
        std::vector<uint8_t> frame(size, 0xA5);
        std::memcpy(frame.data(), toMac, 6);
        std::memset(frame.data() + 6, 0x02, 6);
        frame[12] = 0x88;  // 0x88B5: IEEE local experimental
        frame[13] = 0xB5;
        const ssize_t n =
            sendto(fd, frame.data(), frame.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        EXPECT_EQ(n, static_cast<ssize_t>(size)) << std::strerror(errno);
        if (n > 0)
            sent += static_cast<uint64_t>(n);
    }
    close(fd);
    return sent;
}

class KernelTable : public QuietNetnsTest {
protected:
    // A veth pair with known addresses; both ends down unless asked.
    void AddVethPair(const std::string& a, const std::string& b, const std::string& macA = "",
                     const std::string& macB = "")
    {
        ASSERT_TRUE(Shell("ip link add " + a + " type veth peer name " + b));
        if (!macA.empty()) {
            ASSERT_TRUE(Shell("ip link set dev " + a + " address " + macA));
        }
        if (!macB.empty()) {
            ASSERT_TRUE(Shell("ip link set dev " + b + " address " + macB));
        }
    }
};

TEST_F(KernelTable, RowsMatchWhatIpReports)
{
    AddVethPair("va", "vb", "02:00:00:00:00:0a", "02:00:00:00:00:0b");
    ASSERT_TRUE(Shell("ip link set dev va mtu 1400"));
    ASSERT_TRUE(Shell("ip link set dev va up"));
    ASSERT_TRUE(Shell("ip link set dev vb up"));
    ASSERT_TRUE(Shell("ip link set dev lo up"));
    const bool haveTun = Shell("ip tuntap add mode tun name tn0");

    // Carrier comes up asynchronously.
    WaitForRow("va", [](const MIB_IFROW& r) { return r.dwOperStatus == 5; });
    const Read read = ReadTable(true);
    ASSERT_EQ(read.status, 0u);
    const std::vector<IpLink> links = IpLinks();
    ASSERT_EQ(read.table.dwNumEntries, links.size());

    const std::map<std::string, uint32_t> ianaType = {{"ether", 6}, {"loopback", 24}, {"none", 131}};
    for (uint32_t i = 0; i < read.table.dwNumEntries; ++i) {
        const MIB_IFROW& row = read.table.table[i];
        SCOPED_TRACE(Name(row));
        const auto link =
            std::find_if(links.begin(), links.end(), [&](const IpLink& l) { return l.index == row.dwIndex; });
        ASSERT_NE(link, links.end());
        EXPECT_EQ(Name(row), link->name);
        EXPECT_EQ(row.bDescr[row.dwDescrLen], 0);
        EXPECT_EQ(row.dwMtu, link->mtu);
        ASSERT_TRUE(ianaType.count(link->linkType)) << link->linkType;
        EXPECT_EQ(row.dwType, ianaType.at(link->linkType));
        // ip shows the loopback's six zero bytes; the table has no address for it.
        EXPECT_EQ(FormatMac(row.bPhysAddr, row.dwPhysAddrLen),
                  link->linkType == "loopback" ? "" : link->address);
        EXPECT_EQ(row.dwAdminStatus, link->adminUp ? 1u : 2u);
        uint32_t oper = 2;
        if (!link->adminUp)
            oper = 0;
        else if (link->operState == "UP" || (link->operState == "UNKNOWN" && link->name == "lo"))
            oper = 5;
        else if (link->operState == "DORMANT")
            oper = 3;
        EXPECT_EQ(row.dwOperStatus, oper) << "ip says " << link->operState;
    }

    // And against what was set.
    const MIB_IFROW va = RowOf("va");
    EXPECT_EQ(va.dwMtu, 1400u);
    EXPECT_EQ(FormatMac(va.bPhysAddr, va.dwPhysAddrLen), "02:00:00:00:00:0a");
    EXPECT_EQ(va.dwOperStatus, 5u);
    EXPECT_EQ(RowOf("lo").dwType, 24u);
    EXPECT_EQ(RowOf("lo").dwPhysAddrLen, 0u);
    if (haveTun) {
        EXPECT_EQ(RowOf("tn0").dwType, 131u);
    }
}

TEST_F(KernelTable, SpeedFromEthtool)
{
    AddVethPair("va", "vb");
    ASSERT_TRUE(Shell("ip link set dev va up"));
    // veth says 10000 Mb/s, more than 32 bits of bit/s; loopback has no speed.
    EXPECT_EQ(RowOf("va").dwSpeed, 4294967295u);
    EXPECT_EQ(RowOf("lo").dwSpeed, 0u);
}

TEST_F(KernelTable, MoreInterfacesThanRoom)
{
    // Eleven interfaces: loopback and five pairs.
    for (int i = 0; i < 5; ++i) {
        AddVethPair("a" + std::to_string(i), "b" + std::to_string(i));
    }
    const std::vector<IpLink> links = IpLinks();
    ASSERT_EQ(links.size(), 11u);
    std::vector<uint32_t> dumpOrder, byIndex;
    for (const IpLink& link : links)
        dumpOrder.push_back(link.index);
    byIndex = dumpOrder;
    std::sort(byIndex.begin(), byIndex.end());
    auto first = [](const std::vector<uint32_t>& v, size_t n) {
        return std::vector<uint32_t>(v.begin(), v.begin() + static_cast<long>(n));
    };

    struct Case {
        const char* what;
        uint32_t size;
        bool order;
        std::vector<uint32_t> expected;
    };
    const Case cases[] = {
        {"full table by index", SizeFor(8), true, first(byIndex, 8)},
        {"full table in dump order", SizeFor(8), false, first(dumpOrder, 8)},
        {"room for two, by index", SizeFor(2), true, first(byIndex, 2)},
        {"room for two and a half, dump order", SizeFor(2) + 430, false, first(dumpOrder, 2)},
        {"room for one", SizeFor(1), true, first(byIndex, 1)},
        {"room for the count only", SizeFor(0), true, {}},
        {"more than the table holds", SizeFor(20), true, first(byIndex, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A marker in every byte shows what the call wrote.
        MIB_IFTABLE table;
        std::memset(&table, 0xEE, sizeof table);
        uint32_t size = c.size;
        const uint32_t status = GetIfTable(&table, &size, c.order);
        EXPECT_EQ(status, kErrorInsufficientBuffer);
        EXPECT_EQ(size, c.size);
        ASSERT_EQ(table.dwNumEntries, c.expected.size());
        for (uint32_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(table.table[i].dwIndex, c.expected[i]) << "row " << i;
            EXPECT_GT(table.table[i].dwDescrLen, 0u);
        }
        // Nothing is written past the rows that fit in *size.
        const auto* bytes = reinterpret_cast<const uint8_t*>(&table);
        const size_t written =
            std::min<size_t>(SizeFor(static_cast<uint32_t>(c.expected.size())), sizeof table);
        EXPECT_TRUE(std::all_of(bytes + written, bytes + sizeof table, [](uint8_t b) { return b == 0xEE; }));
    }

    // Below the count's four bytes nothing at all is written.
    MIB_IFTABLE table;
    std::memset(&table, 0xEE, sizeof table);
    uint32_t size = 3;
    EXPECT_EQ(GetIfTable(&table, &size, true), kErrorInsufficientBuffer);
    EXPECT_EQ(table.dwNumEntries, 0xEEEEEEEEu);
}

TEST_F(KernelTable, AllInterfacesFit)
{
    AddVethPair("va", "vb");  // three interfaces with loopback
    struct Case {
        uint32_t size;
        bool order;
        uint32_t status, rows;
    };
    const Case cases[] = {
        {SizeFor(3), true, kNoError, 3},
        {SizeFor(3), false, kNoError, 3},
        {SizeFor(8), false, kNoError, 3},
        {SizeFor(3) - 1, true, kErrorInsufficientBuffer, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "size " << c.size << " order " << c.order);
        const Read read = ReadTable(c.order, c.size);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.table.dwNumEntries, c.rows);
    }
}

TEST_F(KernelTable, FramesCountExactlyOnBothEnds)
{
    AddVethPair("va", "vb", "02:00:00:00:00:0a", "02:00:00:00:00:0b");
    ASSERT_TRUE(Shell("ip link set dev va up"));
    ASSERT_TRUE(Shell("ip link set dev vb up"));
    const MIB_IFROW va0 = WaitForRow("va", [](const MIB_IFROW& r) { return r.dwOperStatus == 5; });
    ASSERT_EQ(va0.dwOperStatus, 5u);
    const MIB_IFROW vb0 = RowOf("vb");

    const uint8_t vbMac[6] = {0x02, 0, 0, 0, 0, 0x0b};
    const std::vector<size_t> sizes = {60, 61, 333, 1000, 1514};
    const uint64_t sent = SendFrames(va0.dwIndex, vbMac, sizes);
    ASSERT_EQ(sent, 60u + 61u + 333u + 1000u + 1514u);

    // The receive side drops the frames (no handler) in softirq: wait for it.
    const MIB_IFROW vb1 = WaitForRow(
        "vb", [&](const MIB_IFROW& r) { return r.dwInDiscards - vb0.dwInDiscards >= sizes.size(); });
    const MIB_IFROW va1 = RowOf("va");
    EXPECT_EQ(va1.dwOutOctets - va0.dwOutOctets, sent);
    EXPECT_EQ(va1.dwOutUcastPkts - va0.dwOutUcastPkts, sizes.size());
    EXPECT_EQ(vb1.dwInOctets - vb0.dwInOctets, sent);
    EXPECT_EQ(vb1.dwInUcastPkts - vb0.dwInUcastPkts, sizes.size());
    EXPECT_EQ(vb1.dwInNUcastPkts - vb0.dwInNUcastPkts, 0u);
    EXPECT_EQ(vb1.dwInDiscards - vb0.dwInDiscards, sizes.size());
    // Nothing else moved.
    EXPECT_EQ(va1.dwInOctets, va0.dwInOctets);
    EXPECT_EQ(vb1.dwOutOctets, vb0.dwOutOctets);
}

TEST_F(KernelTable, AdministrativeAndOperationalState)
{
    AddVethPair("va", "vb");
    struct Step {
        const char* command;
        uint32_t admin, oper;
    };
    const Step steps[] = {
        {nullptr, 2, 0},                    // as created: down
        {"ip link set dev va up", 1, 2},    // up, but the peer is down: no carrier
        {"ip link set dev vb up", 1, 5},    // both up
        {"ip link set dev va down", 2, 0},  // administratively down wins
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.command ? s.command : "as created");
        if (s.command) {
            ASSERT_TRUE(Shell(s.command));
        }
        const MIB_IFROW row = WaitForRow("va", [&](const MIB_IFROW& r) { return r.dwOperStatus == s.oper; });
        EXPECT_EQ(row.dwAdminStatus, s.admin);
        EXPECT_EQ(row.dwOperStatus, s.oper);
    }
}

TEST_F(KernelTable, LastChangeFollowsOperationalChanges)
{
    AddVethPair("va", "vb");
    ASSERT_TRUE(Shell("ip link set dev va up"));
    const MIB_IFROW seen = WaitForRow("va", [](const MIB_IFROW& r) { return r.dwOperStatus == 2; });
    ASSERT_EQ(seen.dwOperStatus, 2u);
    EXPECT_EQ(RowOf("va").dwLastChange, seen.dwLastChange);  // unchanged state, unchanged time

    const uint32_t before = vantrel::rtnl::BootTimeCentiseconds();
    ASSERT_TRUE(Shell("ip link set dev vb up"));
    const MIB_IFROW up = WaitForRow("va", [](const MIB_IFROW& r) { return r.dwOperStatus == 5; });
    const uint32_t after = vantrel::rtnl::BootTimeCentiseconds();
    ASSERT_EQ(up.dwOperStatus, 5u);
    EXPECT_NE(up.dwLastChange, 0u);
    EXPECT_GE(up.dwLastChange - before, 0u);
    EXPECT_LE(up.dwLastChange - before, after - before);
}

TEST_F(KernelTable, RootQueueBacklog)
{
    AddVethPair("va", "vb", "02:00:00:00:00:0a", "02:00:00:00:00:0b");
    ASSERT_TRUE(Shell("ip link set dev va up"));
    ASSERT_TRUE(Shell("ip link set dev vb up"));
    const MIB_IFROW va = WaitForRow("va", [](const MIB_IFROW& r) { return r.dwOperStatus == 5; });
    EXPECT_EQ(va.dwOutQLen, 0u);  // veth's noqueue reports nothing
    // One byte a second after a 1600-byte burst: the first 1000-byte frame
    // passes, the next three wait in the queue.
    if (!Shell("tc qdisc replace dev va root tbf rate 8bit burst 1600 limit 10000")) {
        GTEST_SKIP() << "needs tc and the tbf qdisc to hold frames in a queue";
    }
    const uint8_t vbMac[6] = {0x02, 0, 0, 0, 0, 0x0b};
    SendFrames(va.dwIndex, vbMac, {1000, 1000, 1000, 1000});
    EXPECT_EQ(WaitForRow("va", [](const MIB_IFROW& r) { return r.dwOutQLen == 3; }).dwOutQLen, 3u);
    EXPECT_EQ(RowOf("vb").dwOutQLen, 0u);
}

// ---- what the source keeps between reads ----

// Waits until `ip` shows each named link in its state ("UP", "DOWN",
// "LOWERLAYERDOWN"), so that the next read sees the settled state only.
::testing::AssertionResult WaitForIpState(const std::vector<std::pair<std::string, std::string>>& links)
{
    for (int i = 0; i < 200; ++i) {
        bool settled = true;
        for (const auto& [name, state] : links) {
            settled = settled && Capture("ip -o link show dev " + name).find(" state " + state + " ") !=
                                     std::string::npos;
        }
        if (settled)
            return ::testing::AssertionSuccess();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ::testing::AssertionFailure() << "links did not settle";
}

vantrel::rtnl::KernelTableSource::Kept WhatTheSourceKeeps()
{
    return vantrel::rtnl::KernelTableSource::OfThisProcess().WhatIsKept();
}

uint64_t InterfacesAsked()
{
    return WhatTheSourceKeeps().interfacesAsked;
}

// Speed and wireless type are asked again exactly for the links whose state,
// index or name changed, and the kept answers give the same rows.
TEST_F(KernelTable, LinksAskedAgainOnlyWhenTheyChange)
{
    AddVethPair("va", "vb");
    ASSERT_TRUE(Shell("ip link set dev va up"));
    ASSERT_TRUE(Shell("ip link set dev vb up"));
    ASSERT_TRUE(WaitForIpState({{"va", "UP"}, {"vb", "UP"}}));
    struct Step {
        const char* what;
        const char* command;
        const char *va, *vb;  // settled states
        uint64_t asked;
    };
    const Step steps[] = {
        {"first read in this namespace", nullptr, "UP", "UP", 3},
        {"nothing changed", nullptr, "UP", "UP", 0},
        {"MTU changed", "ip link set dev va mtu 1400", "UP", "UP", 0},
        {"peer down: va loses its carrier", "ip link set dev vb down", "LOWERLAYERDOWN", "DOWN", 2},
        {"peer up again", "ip link set dev vb up", "UP", "UP", 2},
        {"va renamed while down and up again",
         "ip link set dev va down && ip link set dev va name vc && ip link set dev vc up", "UP", "UP", 2},
        {"nothing changed after all that", nullptr, "UP", "UP", 0},
    };
    std::string va = "va";
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.command) {
            ASSERT_TRUE(Shell(step.command));
        }
        if (step.command && std::strstr(step.command, "name vc"))
            va = "vc";
        ASSERT_TRUE(WaitForIpState({{va, step.va}, {"vb", step.vb}}));
        const uint64_t before = InterfacesAsked();
        const Read read = ReadTable(true);
        ASSERT_EQ(read.status, 0u);
        EXPECT_EQ(InterfacesAsked() - before, step.asked);
        for (uint32_t i = 0; i < read.table.dwNumEntries; ++i) {
            const MIB_IFROW& row = read.table.table[i];
            SCOPED_TRACE(Name(row));
            EXPECT_EQ(row.dwSpeed, Name(row) == "lo" ? 0u : 4294967295u);
            EXPECT_EQ(row.dwType, Name(row) == "lo" ? 24u : 6u);
        }
    }
}

// A kept socket closed behind the source's back, or whose number now holds
// another file, is replaced without a failed read, and the other file is
// left alone.
TEST_F(KernelTable, KeptSocketsReplacedWhenTheirNumbersAreLost)
{
    for (const bool reused : {false, true}) {
        SCOPED_TRACE(reused ? "numbers reused for another file" : "numbers closed");
        ASSERT_TRUE(Shell("ip link add va type veth peer name vb"));
        ASSERT_TRUE(Shell("ip link set dev va up"));
        ASSERT_TRUE(WaitForIpState({{"va", "LOWERLAYERDOWN"}}));
        ASSERT_EQ(ReadTable(true).status, 0u);
        const vantrel::rtnl::KernelTableSource::Kept kept = WhatTheSourceKeeps();
        ASSERT_GE(kept.routeSocket, 0);
        ASSERT_GE(kept.ioctlSocket, 0);
        for (const int fd : {kept.routeSocket, kept.ioctlSocket}) {
            ASSERT_EQ(close(fd), 0);
            if (reused) {
                const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
                ASSERT_GE(devNull, 0);
                ASSERT_EQ(dup2(devNull, fd), fd);
                close(devNull);
            }
        }
        // A carrier change, so va's speed is asked on the query socket too.
        ASSERT_TRUE(Shell("ip link set dev vb up"));
        ASSERT_TRUE(WaitForIpState({{"va", "UP"}}));
        const uint64_t before = InterfacesAsked();
        const MIB_IFROW va = RowOf("va");
        EXPECT_EQ(va.dwOperStatus, 5u);
        EXPECT_EQ(va.dwSpeed, 4294967295u);
        EXPECT_EQ(InterfacesAsked() - before, 2u);
        const vantrel::rtnl::KernelTableSource::Kept now = WhatTheSourceKeeps();
        EXPECT_GE(now.routeSocket, 0);
        EXPECT_GE(now.ioctlSocket, 0);
        if (reused) {
            for (const int fd : {kept.routeSocket, kept.ioctlSocket}) {
                EXPECT_NE(fcntl(fd, F_GETFD), -1) << "the source closed a file not its own";
                EXPECT_NE(now.routeSocket, fd);
                EXPECT_NE(now.ioctlSocket, fd);
                close(fd);
            }
        }
        ASSERT_TRUE(Shell("ip link del va"));
    }
}

// The socket belongs to the namespace it was opened in: a thread that moved
// to another one reads that one's table.
TEST_F(KernelTable, ReadsFollowTheThreadIntoAnotherNamespace)
{
    AddVethPair("va", "vb");
    const Read first = ReadTable(true);
    ASSERT_EQ(first.status, 0u);
    EXPECT_EQ(first.table.dwNumEntries, 3u);
    ASSERT_EQ(EnterPrivateNetns(), "");
    const Read second = ReadTable(true);
    ASSERT_EQ(second.status, 0u);
    ASSERT_EQ(second.table.dwNumEntries, 1u);
    EXPECT_EQ(Name(second.table.table[0]), "lo");
}

// A forked child reads on a socket of its own: replies on a shared one would
// reach whichever process reads first. The parent's stays open and in use.
TEST_F(KernelTable, ForkedChildOpensItsOwnSocket)
{
    ASSERT_EQ(ReadTable(true).status, 0u);
    const int parentFd = WhatTheSourceKeeps().routeSocket;
    ASSERT_GE(parentFd, 0);
    const vantrel::rtnl::FileIdentity parentSocket = vantrel::rtnl::IdentityOf(parentFd);
    const pid_t child = fork();
    ASSERT_GE(child, 0) << std::strerror(errno);
    if (child == 0) {
        uint32_t size = sizeof(MIB_IFTABLE);
        MIB_IFTABLE table{};
        const bool read = GetIfTable(&table, &size, true) == 0 && table.dwNumEntries == 1;
        const int fd = WhatTheSourceKeeps().routeSocket;
        const bool own = fd >= 0 && !(vantrel::rtnl::IdentityOf(fd) == parentSocket);
        _exit(read && own ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    ASSERT_EQ(ReadTable(true).status, 0u);
    EXPECT_EQ(WhatTheSourceKeeps().routeSocket, parentFd);
    EXPECT_TRUE(vantrel::rtnl::IdentityOf(parentFd) == parentSocket);
}

}  // namespace
