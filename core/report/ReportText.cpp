/*
 * Turns a table row and its traffic figures into the lines of text the pages show. The page
 * functions assemble their lines from shared helpers that build "label = value", so the same value
 * reads alike on an interface page and on the "All" page. Nothing is kept between calls: the text
 * depends only on the row and record passed in. The order and number of lines must match the
 * line-count constants in the header.
 */
#include "core/report/ReportText.h"

#include <charconv>
#include <cstring>
#include <string_view>

const char* const EmptyPageLine = "--";

namespace {

// "Label = value", built with one allocation at most.
std::string Line(std::string_view prefix, std::string_view label, std::string_view value)
{
    // The 3 is the length of " = ".
    std::string line;
    line.reserve(prefix.size() + label.size() + 3 + value.size());
    line.append(prefix).append(label).append(" = ").append(value);
    return line;
}

// Numbers print as unsigned 32-bit decimals: no sign, padding or grouping.
std::string Field(std::string_view label, uint32_t value, std::string_view prefix = {})
{
    // Ten digits hold the largest value, 4294967295, so to_chars cannot run out of room. It writes
    // no terminating zero, so the length comes from the end pointer.
    char digits[10];
    const auto end = std::to_chars(digits, digits + sizeof(digits), value).ptr;
    return Line(prefix, label, std::string_view(digits, end - digits));
}

std::string TextField(std::string_view label, const std::string& value)
{
    return Line({}, label, value);
}

// The four figures, under the labels of the page they are written to.
void AppendFigures(ReportLines& lines, std::string_view prefix, const TIfRateRecord& record)
{
    lines.push_back(Field("InOctetsPerSec", record.InOctetsPerSec, prefix));
    lines.push_back(Field("OutOctetsPerSec", record.OutOctetsPerSec, prefix));
    lines.push_back(Field("MaxInOctetsPerSec", record.MaxInOctetsPerSec, prefix));
    lines.push_back(Field("MaxOutOctetsPerSec", record.MaxOutOctetsPerSec, prefix));
}

}  // namespace

std::string FormatPhysAddr(const MIB_IFROW& row)
{
    static const char kHex[] = "0123456789ABCDEF";
    // The length comes from the platform call, so it is capped at the 8 bytes the array holds. A
    // length of 0 skips the loop and gives an empty text.
    const uint32_t length = row.dwPhysAddrLen < kMaxPhysAddrLen ? row.dwPhysAddrLen : kMaxPhysAddrLen;
    std::string text;
    for (uint32_t i = 0; i < length; ++i) {
        if (i != 0) {
            text += ':';
        }
        // High half first, then low: 0x0C becomes "0C", keeping its leading zero.
        text += kHex[row.bPhysAddr[i] >> 4];
        text += kHex[row.bPhysAddr[i] & 0x0F];
    }
    return text;
}

std::string DescrText(const MIB_IFROW& row)
{
    // The search stops at the array's end, so a description that fills all 256 bytes without a
    // zero is still read within bounds. The shorter of this length and dwDescrLen then wins.
    const void* zero = std::memchr(row.bDescr, 0, sizeof(row.bDescr));
    size_t length = zero ? static_cast<const uint8_t*>(zero) - row.bDescr : sizeof(row.bDescr);
    if (row.dwDescrLen < length) {
        length = row.dwDescrLen;
    }
    return std::string(reinterpret_cast<const char*>(row.bDescr), length);
}

ReportLines InterfaceFieldLines(const MIB_IFROW& row)
{
    return {
        TextField("PhysAddr", FormatPhysAddr(row)),
        TextField("Descr", DescrText(row)),
        Field("Index", row.dwIndex),
        Field("Type", row.dwType),
        Field("Mtu", row.dwMtu),
        Field("Speed", row.dwSpeed),
        Field("AdminStatus", row.dwAdminStatus),
        Field("OperStatus", row.dwOperStatus),
        Field("LastChange", row.dwLastChange),
        Field("InOctets", row.dwInOctets),
        Field("InUcastPkts", row.dwInUcastPkts),
        Field("InNUcastPkts", row.dwInNUcastPkts),
        Field("InDiscards", row.dwInDiscards),
        Field("InErrors", row.dwInErrors),
        Field("InUnknownProtos", row.dwInUnknownProtos),
        Field("OutOctets", row.dwOutOctets),
        Field("OutUcastPkts", row.dwOutUcastPkts),
        Field("OutNUcastPkts", row.dwOutNUcastPkts),
        Field("OutDiscards", row.dwOutDiscards),
        Field("OutErrors", row.dwOutErrors),
        Field("OutQLen", row.dwOutQLen),
    };
}

ReportLines InterfaceFigureLines(const TIfRateRecord& record)
{
    // Three separator lines and four figures make the 7 of kFigureLineCount.
    ReportLines lines{"", "-----", ""};
    lines.reserve(kFigureLineCount);
    AppendFigures(lines, "", record);
    return lines;
}

ReportLines InterfacePageLines(const MIB_IFROW& row, const TIfRateRecord& record)
{
    ReportLines lines = InterfaceFieldLines(row);
    ReportLines figures = InterfaceFigureLines(record);
    lines.insert(lines.end(), figures.begin(), figures.end());
    return lines;
}

ReportLines AllPageLines(const MIB_IFROW& row, const TIfRateRecord& record)
{
    ReportLines lines;
    lines.reserve(kAllPageBlockLineCount);
    lines.push_back(TextField("Descr", DescrText(row)));
    AppendFigures(lines, "", record);
    // The empty line parts this block from the next: 1 description, 4 figures and 1 blank make 6.
    lines.emplace_back();
    return lines;
}

ReportLines SummaryLines(const TIfRateRecord& total)
{
    ReportLines lines;
    lines.reserve(kSummaryLineCount);
    lines.emplace_back("Descr = Maximum data of all net interfaces");
    // The prefix goes before the whole label, giving "Max InOctetsPerSec" and also "Max
    // MaxInOctetsPerSec". FoldTotals keeps the highest value of the positions, so these are
    // maxima, not sums.
    AppendFigures(lines, "Max ", total);
    return lines;
}
