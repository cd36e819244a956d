// One fuzz input is what GetIfTable answers on Windows, call after call:
// a sequence of answers, each
//
//   u32 status | u32 size written back | u16 length | length bytes
//
// (little-endian). The bytes are raw MIB_IFTABLE: any dwNumEntries,
// dwDescrLen, dwPhysAddrLen and counters; a length of 0xFFFF leaves the
// table unfilled, as Windows may with 122. Each call FetchIfTable makes
// takes the next answer, writing at most the room it was offered; once the
// input is spent every call fails. Four refreshes run in a row (in both
// orders, the peaks reset after the second), each doing what the window
// does with the table: the rate updates and every report line. Besides
// memory errors, which the sanitizers catch, a broken promise traps, so
// the fuzzer keeps the input.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/rates/IfRateRecord.h"
#include "core/report/ReportText.h"

namespace {

constexpr uint32_t kUnfilled = 0xFFFFFFFFu;
constexpr uint16_t kLeaveUnfilled = 0xFFFF;
constexpr uint32_t kInputSpent = 1168;  // ERROR_NOT_FOUND
constexpr int kRefreshes = 4;

void Require(bool promise, const char* what)
{
    if (!promise) {
        std::fprintf(stderr, "iftable fuzz target: broken promise: %s\n", what);
        __builtin_trap();
    }
}

class Answers {
public:
    Answers(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    // The scripted platform call. Keeps an image of the head of the buffer
    // as the call left it (the count and eight rows, all a fetch keeps),
    // zeros beyond what it wrote: the room offered may be 64 MB.
    uint32_t GetIfTable(MIB_IFTABLE* table, uint32_t* size)
    {
        ++calls;
        Require(size != nullptr && *size >= sizeof(uint32_t), "room for the count at least");
        const uint32_t offered = *size;
        image.fill(0);
        std::memcpy(image.data(), &table->dwNumEntries, sizeof(uint32_t));
        uint32_t status = 0;
        uint32_t sizeBack = 0;
        uint16_t length = 0;
        if (!Take(&status, sizeof status) || !Take(&sizeBack, sizeof sizeBack) ||
            !Take(&length, sizeof length)) {
            pos_ = size_;
            return kInputSpent;
        }
        if (length != kLeaveUnfilled) {
            const size_t given = std::min<size_t>(length, size_ - pos_);
            const size_t written = std::min<size_t>(given, offered);
            // Every byte of the room offered may be written: ASan sees a
            // buffer shorter than the size the fetch passed.
            std::memcpy(table, data_ + pos_, written);
            std::memcpy(image.data(), data_ + pos_, std::min(written, image.size()));
            pos_ += given;
        }
        *size = sizeBack;
        return status;
    }

    int calls = 0;
    std::array<uint8_t, sizeof(MIB_IFTABLE)> image{};

private:
    bool Take(void* into, size_t bytes)
    {
        if (size_ - pos_ < bytes)
            return false;
        std::memcpy(into, data_ + pos_, bytes);
        pos_ += bytes;
        return true;
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// Takes head off the front of line, if line starts with it.
bool Consume(std::string_view& line, std::string_view head)
{
    if (line.substr(0, head.size()) != head)
        return false;
    line.remove_prefix(head.size());
    return true;
}

// "<prefix>Label = N", N the value in plain decimal. Compared piece by piece
// without building the expected line: an input checks hundreds of lines.
void RequireNumberLine(std::string_view line, std::string_view prefix, std::string_view label, uint32_t value)
{
    char number[16];
    const char* end = std::to_chars(number, number + sizeof number, value).ptr;
    Require(Consume(line, prefix) && Consume(line, label) && Consume(line, " = ") &&
                line == std::string_view(number, end - number),
            "a number line of its format");
}

void RequireFigureLines(const std::string* lines, std::string_view prefix, const TIfRateRecord& record)
{
    RequireNumberLine(lines[0], prefix, "InOctetsPerSec", record.InOctetsPerSec);
    RequireNumberLine(lines[1], prefix, "OutOctetsPerSec", record.OutOctetsPerSec);
    RequireNumberLine(lines[2], prefix, "MaxInOctetsPerSec", record.MaxInOctetsPerSec);
    RequireNumberLine(lines[3], prefix, "MaxOutOctetsPerSec", record.MaxOutOctetsPerSec);
}

// The description as shown: the bytes before the first zero, at most
// dwDescrLen of them and never past the field.
void RequireDescrLine(const std::string& line, const MIB_IFROW& row)
{
    const std::string head = "Descr = ";
    Require(line.compare(0, head.size(), head) == 0, "a description line starts with its label");
    const std::string text = line.substr(head.size());
    Require(text.size() <= std::min<uint32_t>(row.dwDescrLen, kMaxIfDescrLen), "no longer than told");
    Require(text.find('\0') == std::string::npos, "no zero byte in a description");
    Require(std::memcmp(text.data(), row.bDescr, text.size()) == 0, "the row's own bytes");
    Require(text.size() == std::min<uint32_t>(row.dwDescrLen, kMaxIfDescrLen) || row.bDescr[text.size()] == 0,
            "cut at dwDescrLen or at the first zero");
}

void RequireAddressLine(const std::string& line, const MIB_IFROW& row)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string expected = "PhysAddr = ";
    for (uint32_t i = 0; i < std::min(row.dwPhysAddrLen, kMaxPhysAddrLen); ++i) {
        if (i != 0)
            expected += ':';
        expected += kHex[row.bPhysAddr[i] >> 4];
        expected += kHex[row.bPhysAddr[i] & 0x0F];
    }
    Require(line == expected, "an address line of at most eight hex pairs");
}

void CheckInterfacePage(const MIB_IFROW& row, const TIfRateRecord& record)
{
    const ReportLines lines = InterfacePageLines(row, record);
    Require(lines.size() == kInterfacePageLineCount, "28 lines on an interface page");
    RequireAddressLine(lines[0], row);
    RequireDescrLine(lines[1], row);
    const std::pair<const char*, uint32_t> fields[] = {
        {"Index", row.dwIndex},
        {"Type", row.dwType},
        {"Mtu", row.dwMtu},
        {"Speed", row.dwSpeed},
        {"AdminStatus", row.dwAdminStatus},
        {"OperStatus", row.dwOperStatus},
        {"LastChange", row.dwLastChange},
        {"InOctets", row.dwInOctets},
        {"InUcastPkts", row.dwInUcastPkts},
        {"InNUcastPkts", row.dwInNUcastPkts},
        {"InDiscards", row.dwInDiscards},
        {"InErrors", row.dwInErrors},
        {"InUnknownProtos", row.dwInUnknownProtos},
        {"OutOctets", row.dwOutOctets},
        {"OutUcastPkts", row.dwOutUcastPkts},
        {"OutNUcastPkts", row.dwOutNUcastPkts},
        {"OutDiscards", row.dwOutDiscards},
        {"OutErrors", row.dwOutErrors},
        {"OutQLen", row.dwOutQLen},
    };
    size_t at = 2;
    for (const auto& [label, value] : fields)
        RequireNumberLine(lines[at++], "", label, value);
    Require(lines[21].empty() && lines[22] == "-----" && lines[23].empty(), "the separator");
    RequireFigureLines(&lines[24], "", record);
}

// What a refresh does with a table, as TForm1::Button1Click does it.
void Refresh(const IfTableSnapshot& table, TIfRateRecords& rates, TIfRateRecord& total)
{
    if (table.status != kNoError)
        return;
    ClearTotals(total);
    ReportLines all;
    for (uint32_t r = 0; r < table.count(); ++r) {
        const MIB_IFROW& row = table.row(r);
        const TIfRateRecord before = rates[r];
        UpdateRate(rates[r], row.dwInOctets, row.dwOutOctets);
        Require(rates[r].InOctetsPerSec == row.dwInOctets - before.LastInOctets &&
                    rates[r].OutOctetsPerSec == row.dwOutOctets - before.LastOutOctets,
                "a rate is the counter's step, wrapping");
        CheckInterfacePage(row, rates[r]);
        const ReportLines block = AllPageLines(row, rates[r]);
        Require(block.size() == kAllPageBlockLineCount, "six lines on All");
        RequireDescrLine(block[0], row);
        RequireFigureLines(&block[1], "", rates[r]);
        Require(block[5].empty(), "a blank line after each block");
        FoldTotals(total, rates[r]);
        all.insert(all.end(), block.begin(), block.end());
    }
    const ReportLines summary = SummaryLines(total);
    Require(summary.size() == kSummaryLineCount && summary[0] == "Descr = Maximum data of all net interfaces",
            "the summary's heading");
    RequireFigureLines(&summary[1], "Max ", total);
    Require(all.size() == table.count() * kAllPageBlockLineCount, "one block per interface");
}

void CheckSnapshot(const IfTableSnapshot& table, const Answers& answers, int callsBefore)
{
    const int calls = answers.calls - callsBefore;
    Require(calls >= 1 && calls <= kMaxIfTableCalls, "one to three calls per read");
    Require(table.buffer.dwNumEntries <= kIfTableCapacity, "a count of at most eight");
    Require(table.count() == table.buffer.dwNumEntries, "count() is the count kept");
    if (table.status != kNoError) {
        Require(table.count() == 0, "no rows from a failed read");
        return;
    }
    // The rows are those the last call wrote, byte for byte.
    uint32_t written = 0;
    std::memcpy(&written, answers.image.data(), sizeof written);
    Require(written != kUnfilled, "no rows from a call that wrote no count");
    Require(table.count() == std::min(written, kIfTableCapacity) || table.count() == kIfTableCapacity,
            "the count written, or eight of more");
    for (uint32_t r = 0; r < table.count(); ++r) {
        Require(std::memcmp(&table.row(r), answers.image.data() + sizeof(uint32_t) + r * sizeof(MIB_IFROW),
                            sizeof(MIB_IFROW)) == 0,
                "each row as the call wrote it");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy exactly as long as the input, so any read past it is caught.
    const std::vector<uint8_t> copy(data, data + size);
    Answers answers(copy.data(), copy.size());
    const GetIfTableFn platform = [&answers](MIB_IFTABLE* table, uint32_t* room, bool) {
        return answers.GetIfTable(table, room);
    };
    TIfRateRecords rates{};
    TIfRateRecord total{};
    for (int refresh = 0; refresh < kRefreshes; ++refresh) {
        const int callsBefore = answers.calls;
        const IfTableSnapshot table = FetchIfTable(refresh % 2 == 1, platform);
        CheckSnapshot(table, answers, callsBefore);
        Refresh(table, rates, total);
        if (refresh == 1)
            ResetMax(rates, total);
    }
    return 0;
}
