#include "IfTableSnapshot.h"

namespace {

// Written into the count before the call: a platform call that reports
// "more interfaces than fit" without filling the table leaves it in place.
constexpr uint32_t kUnfilled = 0xFFFFFFFFu;

}  // namespace

IfTableSnapshot FetchIfTable(bool sortByIndex, const GetIfTableFn& getIfTable)
{
    IfTableSnapshot snapshot;
    snapshot.buffer.dwNumEntries = kUnfilled;
    uint32_t size = sizeof(snapshot.buffer);
    const uint32_t result = getIfTable(&snapshot.buffer, &size, sortByIndex);

    if (result == kErrorInsufficientBuffer) {
        // More than eight interfaces: the first eight rows are shown. When the
        // call left the table unfilled there are no rows to show, and eight
        // blank rows would be a wrong picture, so the read counts as failed.
        if (snapshot.buffer.dwNumEntries == kUnfilled) {
            snapshot.status = result;
            snapshot.buffer.dwNumEntries = 0;
            return snapshot;
        }
        snapshot.status = kNoError;
        snapshot.buffer.dwNumEntries = kIfTableCapacity;
        return snapshot;
    }
    snapshot.status = result;
    if (result != kNoError) {
        snapshot.buffer.dwNumEntries = 0;
    }
    return snapshot;
}

IfTableSnapshot FetchIfTable(bool sortByIndex)
{
    return FetchIfTable(sortByIndex, GetIfTable);
}
