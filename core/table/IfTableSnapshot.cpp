#include "core/table/IfTableSnapshot.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Written into the count before each call: a platform call that reports
// "more interfaces than fit" without filling the table leaves it in place.
constexpr uint32_t kUnfilled = 0xFFFFFFFFu;

// A call that reports success yet left the count as it was given wrote no
// table, so it did not succeed.
[[nodiscard]] uint32_t Checked(uint32_t result, const MIB_IFTABLE& table)
{
    return result == kNoError && table.dwNumEntries == kUnfilled ? kErrorInvalidData : result;
}

// The call reported 122 and left our buffer unfilled, as Windows may: ask
// again with a heap buffer of the size it wrote back and keep the first
// eight rows. The table can grow between calls, so this repeats, but only up
// to kMaxIfTableCalls calls in all.
[[nodiscard]] uint32_t ReadWithRoomForAll(bool sortByIndex, const GetIfTableFn& getIfTable, uint32_t size,
                                          MIB_IFTABLE& into)
{
    uint32_t offered = sizeof(MIB_IFTABLE);
    for (int call = 2; call <= kMaxIfTableCalls; ++call) {
        if (size <= offered) {
            return kErrorInvalidData;  // asked for no more room: retrying would loop
        }
        if (size > kMaxIfTableBytes) {
            return kErrorNotEnoughMemory;
        }
        // Whole words, so the buffer is aligned as MIB_IFTABLE needs. Only
        // the count and the first eight rows are ever read, so only they are
        // cleared: the rest of a buffer of up to kMaxIfTableBytes stays
        // untouched unless the call writes it.
        const size_t wordCount = (size + sizeof(uint32_t) - 1) / sizeof(uint32_t);
        const std::unique_ptr<uint32_t[]> words(new (std::nothrow) uint32_t[wordCount]);
        if (!words) {
            return kErrorNotEnoughMemory;
        }
        std::memset(words.get(), 0, std::min(wordCount * sizeof(uint32_t), sizeof(MIB_IFTABLE)));
        auto* table = reinterpret_cast<MIB_IFTABLE*>(words.get());
        table->dwNumEntries = kUnfilled;
        offered = size;
        const uint32_t result = Checked(getIfTable(table, &size, sortByIndex), *table);
        const bool filled = table->dwNumEntries != kUnfilled;
        if (result == kNoError || (result == kErrorInsufficientBuffer && filled)) {
            const uint32_t rows = result == kNoError && table->dwNumEntries < kIfTableCapacity
                                      ? table->dwNumEntries
                                      : kIfTableCapacity;
            into.dwNumEntries = rows;
            std::memcpy(into.table, table->table, rows * sizeof(MIB_IFROW));
            return kNoError;
        }
        if (result != kErrorInsufficientBuffer) {
            return result;
        }
    }
    return kErrorInsufficientBuffer;  // still growing after the last call
}

}  // namespace

IfTableSnapshot FetchIfTable(bool sortByIndex, const GetIfTableFn& getIfTable)
{
    IfTableSnapshot snapshot;
    snapshot.buffer.dwNumEntries = kUnfilled;
    uint32_t size = sizeof(snapshot.buffer);
    uint32_t result = Checked(getIfTable(&snapshot.buffer, &size, sortByIndex), snapshot.buffer);

    if (result == kErrorInsufficientBuffer) {
        if (snapshot.buffer.dwNumEntries != kUnfilled) {
            // More than eight interfaces and the first eight rows are here.
            snapshot.status = kNoError;
            snapshot.buffer.dwNumEntries = kIfTableCapacity;
            return snapshot;
        }
        snapshot.buffer.dwNumEntries = 0;
        result = ReadWithRoomForAll(sortByIndex, getIfTable, size, snapshot.buffer);
    }
    snapshot.status = result;
    if (result != kNoError) {
        snapshot.buffer.dwNumEntries = 0;
    }
    // The count kept is the rows there are, whatever count the call wrote.
    snapshot.buffer.dwNumEntries = snapshot.count();
    return snapshot;
}

IfTableSnapshot FetchIfTable(bool sortByIndex)
{
    return FetchIfTable(sortByIndex, GetIfTable);
}
