// The true receive and send rates of every interface over the last
// kTrafficSpanMs, worked out from the 64-bit counter table
// (counters/CounterTable.h) and kept in rings of fixed size.
//
// A user follows an interface by its name: a link deleted and made again
// under the same name is the same line to them, after a gap. Only rates
// the counters prove are kept: a counter that goes down, an interface that
// was missing from a read, or one whose identity changed, starts its line
// again with a gap; no wrap is ever inferred.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/counters/CounterTable.h"
#include "core/history/TrafficTypes.h"

// Interfaces followed at once: every row a read can hold, and as many more
// that are gone, kept for their last five minutes.
constexpr size_t kHistoryInterfaceSlots = kCounterTableCapacity + 16;
// Two points are at least this far apart: a read sooner after the last
// point ("Update" pressed between refreshes) is folded into the next point.
constexpr int64_t kMinPointSpacingMs = 900;
// Points each interface keeps: five minutes at the closest spacing, and a
// few more. A point is 32 bytes, so a ring takes 12 KiB, allocated when an
// interface is first seen.
constexpr size_t kHistorySamplesPerInterface = 352;
static_assert(kHistorySamplesPerInterface * kMinPointSpacingMs > kTrafficSpanMs + kMinPointSpacingMs,
              "a ring holds every point of the span");

// One interface of the last recorded read.
struct HistoryInterface {
    std::string name;    // what it is followed by
    std::string label;   // what the user reads: the name, with its description if it has one
    uint32_t index = 0;  // the window table's index of it (dwIndex)
};

class TTrafficHistory {
public:
    TTrafficHistory();
    ~TTrafficHistory();
    TTrafficHistory(const TTrafficHistory&) = delete;
    TTrafficHistory& operator=(const TTrafficHistory&) = delete;

    // Takes one counter read. Returns false, recording nothing, for a
    // failed read (status not 0), one timed before the last recorded read,
    // and one less than kMinPointSpacingMs after it: its traffic then counts
    // in the next point. The second row of a name one read lists twice is
    // left out.
    bool Record(const CounterTable& table);

    // Reads were not taken for a while (nothing watched the rates): the
    // next read is recorded however soon it comes, and starts every line
    // again after a gap.
    void Interrupt();

    // The interfaces of the last recorded read, in its order.
    std::vector<HistoryInterface> Interfaces() const;

    // One interface's points; none when it is not (or no longer) known.
    TrafficSpan Span(const std::string& name) const;
    // Its label as last read; empty when not known.
    std::string LabelOf(const std::string& name) const;

private:
    struct Slot;

    int IndexOf(const std::string& name) const;
    int Claim(const std::string& name);
    void Forget(int64_t nowMs);

    std::vector<std::unique_ptr<Slot>> slots_;
    uint64_t reads_ = 0;         // recorded reads so far, and interruptions; the first is read 1
    uint64_t lastRecorded_ = 0;  // the number of the last recorded read
    int64_t lastReadMs_ = 0;
    // A read since the last interruption: the next one may be folded into
    // the point it made.
    bool foldable_ = false;
    // The slots of the last recorded read's rows, in its order.
    std::vector<int> lastOrder_;
};
