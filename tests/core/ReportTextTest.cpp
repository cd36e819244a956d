/*
 * Checks the lines of the text report built from an interface's MIB_IFROW and its rate record. The
 * first tests cover the two fields with a separate length, the physical address and the
 * description, where that length may be too short, too long or count a terminating zero. The
 * others compare whole pages line by line: one interface in full, a short block per interface, and
 * the closing summary of highest figures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/report/ReportText.h"

namespace {

// The length is given apart from the bytes so that a case can claim more or fewer than it
// supplies. The bytes themselves must fit the field's eight, as the copy does not check.
MIB_IFROW RowWithAddress(std::vector<uint8_t> bytes, uint32_t length)
{
    MIB_IFROW row{};
    // memcpy from an empty vector passes a null pointer: undefined behaviour.
    std::copy(bytes.begin(), bytes.end(), row.bPhysAddr);
    row.dwPhysAddrLen = length;
    return row;
}

MIB_IFROW RowWithDescr(const std::string& bytes, uint32_t length)
{
    MIB_IFROW row{};
    // Copies no terminating zero; the one after a short text comes from the zeroed row. The text
    // must fit the 256-byte field.
    std::memcpy(row.bDescr, bytes.data(), bytes.size());
    row.dwDescrLen = length;
    return row;
}

TEST(FormatPhysAddrTest, PrintsEachByteAsUpperCaseHexPairs)
{
    // Every byte takes two digits, so 0x0A prints as 0A. The length decides how many are shown, up
    // to eight: a length of 1 leaves 0xCD out.
    const struct {
        std::vector<uint8_t> bytes;
        uint32_t length;
        const char* expected;
    } cases[] = {
        {{}, 0, ""},
        {{0x0A}, 1, "0A"},
        {{0x00, 0x0C, 0x29, 0xA1, 0xB2, 0xC3}, 6, "00:0C:29:A1:B2:C3"},
        {{0xFF, 0, 1, 2, 3, 4, 5, 0xEE}, 8, "FF:00:01:02:03:04:05:EE"},
        // A length past the field's width never reads beyond its eight bytes.
        {{1, 2, 3, 4, 5, 6, 7, 8}, 200, "01:02:03:04:05:06:07:08"},
        {{0xAB, 0xCD}, 1, "AB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FormatPhysAddr(RowWithAddress(c.bytes, c.length)), c.expected);
    }
}

TEST(DescrTextTest, StopsAtTheZeroByteOrTheLengthWhicheverComesFirst)
{
    // For "eth0" with length 300 the zero byte ends the text; for "veth-long" with length 4 the
    // length does, giving "veth".
    const struct {
        std::string bytes;
        uint32_t length;
        std::string expected;
    } cases[] = {
        {"eth0", 4, "eth0"},   {"eth0", 5, "eth0"},  // a length that counts the terminating zero
        {"eth0", 300, "eth0"}, {"veth-long", 4, "veth"},
        {"eth0", 0, ""},       {"\xE9th\xFF", 4, "\xE9th\xFF"},  // bytes pass through as they come
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(DescrText(RowWithDescr(c.bytes, c.length)), c.expected);
    }
}

TEST(DescrTextTest, NeverReadsPastAFullFieldWithoutZero)
{
    MIB_IFROW row{};
    // Here neither a zero byte nor the length of 4000 ends the text within the field, so its size
    // of 256 has to.
    std::memset(row.bDescr, 'x', sizeof(row.bDescr));
    row.dwDescrLen = 4000;
    EXPECT_EQ(DescrText(row), std::string(256, 'x'));
}

// The packet and error counters all differ, so two swapped lines would show up. LastChange and
// InOctets lie above 2^31 and would print as negative if handled as signed.
MIB_IFROW SampleRow()
{
    // Length 7 counts the terminating zero after six characters, which must not reach the printed
    // line.
    MIB_IFROW row = RowWithDescr("enp0s3", 7);
    const uint8_t mac[] = {0x08, 0x00, 0x27, 0x12, 0x34, 0x56};
    std::memcpy(row.bPhysAddr, mac, sizeof(mac));
    row.dwPhysAddrLen = 6;
    row.dwIndex = 2;
    row.dwType = 6;
    row.dwMtu = 1500;
    row.dwSpeed = 1000000000;
    row.dwAdminStatus = 1;
    row.dwOperStatus = 5;
    row.dwLastChange = 4294967295u;
    row.dwInOctets = 3000000000u;
    row.dwInUcastPkts = 11;
    row.dwInNUcastPkts = 12;
    row.dwInDiscards = 13;
    row.dwInErrors = 14;
    row.dwInUnknownProtos = 15;
    row.dwOutOctets = 21;
    row.dwOutUcastPkts = 22;
    row.dwOutNUcastPkts = 23;
    row.dwOutDiscards = 24;
    row.dwOutErrors = 25;
    row.dwOutQLen = 26;
    return row;
}

TEST(InterfacePageLinesTest, ListsEveryFieldThenTheFigures)
{
    // The 3, 4 and 7 are the last counters and the idle count, which the page leaves out.
    const TIfRateRecord record{4294967295u, 2, 3, 4, 5, 6, 7};
    const ReportLines expected = {
        "PhysAddr = 08:00:27:12:34:56",
        "Descr = enp0s3",
        "Index = 2",
        "Type = 6",
        "Mtu = 1500",
        "Speed = 1000000000",
        "AdminStatus = 1",
        "OperStatus = 5",
        "LastChange = 4294967295",
        "InOctets = 3000000000",
        "InUcastPkts = 11",
        "InNUcastPkts = 12",
        "InDiscards = 13",
        "InErrors = 14",
        "InUnknownProtos = 15",
        "OutOctets = 21",
        "OutUcastPkts = 22",
        "OutNUcastPkts = 23",
        "OutDiscards = 24",
        "OutErrors = 25",
        "OutQLen = 26",
        "",
        "-----",
        "",
        "InOctetsPerSec = 4294967295",
        "OutOctetsPerSec = 2",
        "MaxInOctetsPerSec = 5",
        "MaxOutOctetsPerSec = 6",
    };
    EXPECT_EQ(InterfacePageLines(SampleRow(), record), expected);

    // The two halves joined must equal the whole page, so the separator has to come from exactly
    // one of them.
    ReportLines split = InterfaceFieldLines(SampleRow());
    const ReportLines figures = InterfaceFigureLines(record);
    split.insert(split.end(), figures.begin(), figures.end());
    EXPECT_EQ(split, expected);
}

TEST(InterfacePageLinesTest, EmptyAddressAndZeroCounters)
{
    MIB_IFROW row{};
    const ReportLines lines = InterfacePageLines(row, {});
    // An empty value still gets its line, so the positions stay fixed: InOctets is at index 9 and
    // the last figure at 27, as on a full page.
    EXPECT_EQ(lines[0], "PhysAddr = ");
    EXPECT_EQ(lines[1], "Descr = ");
    EXPECT_EQ(lines[9], "InOctets = 0");
    EXPECT_EQ(lines[27], "MaxOutOctetsPerSec = 0");
}

TEST(AllPageLinesTest, OneBlockPerRowEndingInAnEmptyLine)
{
    const ReportLines expected = {
        "Descr = veth",
        "InOctetsPerSec = 1",
        "OutOctetsPerSec = 2147483648",
        "MaxInOctetsPerSec = 3",
        "MaxOutOctetsPerSec = 4294967295",
        "",
    };
    // The description is cut the same way as on the interface page.
    EXPECT_EQ(AllPageLines(RowWithDescr("veth-long", 4), {1, 2147483648u, 9, 9, 3, 4294967295u, 9}),
              expected);
}

TEST(SummaryLinesTest, ClosesTheAllPageWithTheHighestFigures)
{
    const ReportLines none = {
        "Descr = Maximum data of all net interfaces",
        "Max InOctetsPerSec = 0",
        "Max OutOctetsPerSec = 0",
        "Max MaxInOctetsPerSec = 0",
        "Max MaxOutOctetsPerSec = 0",
    };
    // A total with nothing folded in still gives all five lines, with zeros. Unlike the interface
    // blocks, the summary has no empty line at its end.
    EXPECT_EQ(SummaryLines({}), none);

    const ReportLines some = {
        "Descr = Maximum data of all net interfaces",
        "Max InOctetsPerSec = 10",
        "Max OutOctetsPerSec = 20",
        "Max MaxInOctetsPerSec = 4294967295",
        "Max MaxOutOctetsPerSec = 40",
    };
    EXPECT_EQ(SummaryLines({10, 20, 0, 0, 4294967295u, 40, 0}), some);
}

}  // namespace
