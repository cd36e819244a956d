// The true receive and send rates of each interface over the last
// kTrafficSpanMs, kept in memory of fixed size from the first read on.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/IfTableSnapshot.h"
#include "core/TrafficTypes.h"

// Interfaces remembered at once: the eight a read shows, and as many gone
// ones kept for their last five minutes.
constexpr size_t kHistoryInterfaceSlots = 16;
// Samples each interface keeps: five minutes at one read a second, with
// room for more than three reads a second ("Update" pressed between
// refreshes); at a higher rate the oldest go first. A sample is 24 bytes, so
// the rings take 16 x 1024 x 24 = 384 KiB, allocated once.
constexpr size_t kHistorySamplesPerInterface = 1024;

// One interface of the last recorded read.
struct HistoryInterface {
    InterfaceKey key;
    std::string descr;
};

class TTrafficHistory {
public:
    TTrafficHistory();
    ~TTrafficHistory();
    TTrafficHistory(const TTrafficHistory&) = delete;
    TTrafficHistory& operator=(const TTrafficHistory&) = delete;

    // Takes one table read at nowMs on a monotonic clock. A failed read
    // (status not 0), or one timed before the last recorded read, is not
    // recorded and returns false: the next read's rates then span the longer
    // time. A row whose key an earlier row of the same read has is left out.
    bool Record(const IfTableSnapshot& table, int64_t nowMs);

    // The interfaces of the last recorded read, in its table order.
    std::vector<HistoryInterface> Interfaces() const;

    // One interface's samples; none when it is not (or no longer) known.
    TrafficSpan Span(const InterfaceKey& key) const;

private:
    struct Slot;

    int IndexOf(const InterfaceKey& key) const;
    int Claim(const InterfaceKey& key, uint64_t read);
    void Forget(int64_t nowMs);

    std::unique_ptr<Slot[]> slots_;
    uint64_t reads_ = 0;  // recorded reads so far; the first is read 1
    int64_t lastReadMs_ = 0;
    // The last recorded read's rows, and each row's slot (-1: left out).
    MIB_IFTABLE lastTable_{};
    uint32_t lastCount_ = 0;
    std::array<int, kIfTableCapacity> lastSlots_{};
};
