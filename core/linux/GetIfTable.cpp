// This system's table source: the kernel's interface table over rtnetlink,
// handed out as the IP Helper's GetIfTable hands out its table.
#include <algorithm>
#include <cstddef>

#include "core/table/GetIfTable.h"
#include "core/linux/KernelTableSource.h"

namespace {

constexpr uint32_t kInvalidParameter = 87;
constexpr size_t kRowOffset = offsetof(MIB_IFTABLE, table);

uint32_t RowsThatFit(uint32_t size)
{
    if (size < kRowOffset)
        return 0;
    return std::min<uint32_t>((size - kRowOffset) / sizeof(MIB_IFROW), kIfTableCapacity);
}

}  // namespace

uint32_t GetIfTable(MIB_IFTABLE* table, uint32_t* size, bool order)
{
    if (table == nullptr || size == nullptr)
        return kInvalidParameter;
    vantrel::rtnl::LinkDump links(RowsThatFit(*size), order);
    if (const int error = vantrel::rtnl::KernelTableSource::OfThisProcess().Read(links)) {
        return static_cast<uint32_t>(error);
    }
    // Only the bytes the caller said it has are written.
    if (*size >= kRowOffset) {
        table->dwNumEntries = links.kept();
        for (uint32_t i = 0; i < links.kept(); ++i)
            table->table[i] = links.row(i);
    }
    // *size stays as it was: our table never holds more than eight rows, so
    // the byte count of the whole table would be no size worth retrying with.
    return links.total() > links.kept() ? kErrorInsufficientBuffer : kNoError;
}
