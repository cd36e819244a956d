#include "core/TrafficHistory.h"

#include "core/ReportText.h"

static_assert(kHistoryInterfaceSlots >= kIfTableCapacity,
              "every row of a read needs a slot that this read has not taken");

struct TTrafficHistory::Slot {
    // One read of the interface as kept: the counters' differences, so the
    // rates are worked out only when asked for.
    struct Stored {
        int64_t timeMs;
        uint32_t inDelta;
        uint32_t outDelta;
        uint32_t intervalMs;  // 0: a gap
    };
    static_assert(sizeof(Stored) == 24, "the rings' size in TrafficHistory.h counts 24 bytes a sample");

    bool used = false;
    InterfaceKey key;
    uint64_t lastRead = 0;  // the number of the last read that listed it
    int64_t lastTimeMs = 0;
    uint32_t lastIn = 0;
    uint32_t lastOut = 0;
    // Left unwritten until used: only [first, first + count) is read, and a
    // window that runs for a minute touches a few pages of it, not all.
    std::array<Stored, kHistorySamplesPerInterface> ring;
    size_t first = 0;
    size_t count = 0;

    const Stored& At(size_t i) const { return ring[(first + i) % ring.size()]; }

    void DropFirst()
    {
        first = (first + 1) % ring.size();
        --count;
    }

    void Push(const Stored& stored)
    {
        if (count == ring.size()) {
            DropFirst();
        }
        ring[(first + count) % ring.size()] = stored;
        ++count;
    }

    void Start(const InterfaceKey& newKey)
    {
        used = true;
        key = newKey;
        lastRead = 0;
        first = 0;
        count = 0;
    }

    // A true rate needs the counters of the read just before, of this same
    // interface, taken earlier: otherwise the interface was away (its
    // counters may have restarted), new, or read twice at one time.
    void Take(const MIB_IFROW& row, int64_t nowMs, uint64_t read)
    {
        const bool continuous = lastRead != 0 && lastRead + 1 == read && nowMs > lastTimeMs;
        Stored stored{nowMs, 0, 0, 0};
        if (continuous) {
            // Unsigned differences: a counter that wrapped gives the true one.
            stored.inDelta = row.dwInOctets - lastIn;
            stored.outDelta = row.dwOutOctets - lastOut;
            stored.intervalMs = static_cast<uint32_t>(nowMs - lastTimeMs);
        }
        Push(stored);
        lastRead = read;
        lastTimeMs = nowMs;
        lastIn = row.dwInOctets;
        lastOut = row.dwOutOctets;
    }
};

TTrafficHistory::TTrafficHistory() : slots_(new Slot[kHistoryInterfaceSlots]) {}

TTrafficHistory::~TTrafficHistory() = default;

bool TTrafficHistory::Record(const IfTableSnapshot& table, int64_t nowMs)
{
    if (table.status != kNoError || (reads_ != 0 && nowMs < lastReadMs_)) {
        return false;
    }
    Forget(nowMs);
    const uint64_t read = reads_ + 1;
    lastSlots_.fill(-1);
    for (uint32_t position = 0; position < table.count(); ++position) {
        const MIB_IFROW& row = table.row(position);
        const InterfaceKey key = KeyOf(row);
        int index = IndexOf(key);
        if (index >= 0 && slots_[index].lastRead == read) {
            continue;  // the same interface twice: its counters would mix
        }
        if (index < 0) {
            index = Claim(key, read);
        }
        slots_[index].Take(row, nowMs, read);
        lastSlots_[position] = index;
    }
    reads_ = read;
    lastReadMs_ = nowMs;
    lastTable_ = table.buffer;
    lastCount_ = table.count();
    return true;
}

// Interfaces not read for the whole span go; the others lose the samples
// that have fallen out of it.
void TTrafficHistory::Forget(int64_t nowMs)
{
    for (size_t i = 0; i < kHistoryInterfaceSlots; ++i) {
        Slot& slot = slots_[i];
        if (!slot.used) {
            continue;
        }
        if (nowMs - slot.lastTimeMs > kTrafficSpanMs) {
            slot.used = false;
            continue;
        }
        while (slot.count != 0 && slot.At(0).timeMs < nowMs - kTrafficSpanMs) {
            slot.DropFirst();
        }
    }
}

int TTrafficHistory::IndexOf(const InterfaceKey& key) const
{
    for (size_t i = 0; i < kHistoryInterfaceSlots; ++i) {
        if (slots_[i].used && slots_[i].key == key) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// A free slot, or else the one of the interface gone longest; never one
// that this read has already taken.
int TTrafficHistory::Claim(const InterfaceKey& key, uint64_t read)
{
    int chosen = -1;
    for (size_t i = 0; i < kHistoryInterfaceSlots; ++i) {
        const Slot& slot = slots_[i];
        if (!slot.used) {
            chosen = static_cast<int>(i);
            break;
        }
        if (slot.lastRead != read && (chosen < 0 || slot.lastTimeMs < slots_[chosen].lastTimeMs)) {
            chosen = static_cast<int>(i);
        }
    }
    slots_[chosen].Start(key);
    return chosen;
}

std::vector<HistoryInterface> TTrafficHistory::Interfaces() const
{
    std::vector<HistoryInterface> interfaces;
    for (uint32_t position = 0; position < lastCount_; ++position) {
        if (lastSlots_[position] >= 0) {
            interfaces.push_back({slots_[lastSlots_[position]].key, DescrText(lastTable_.table[position])});
        }
    }
    return interfaces;
}

TrafficSpan TTrafficHistory::Span(const InterfaceKey& key) const
{
    TrafficSpan span;
    span.nowMs = lastReadMs_;
    const int index = IndexOf(key);
    if (index < 0) {
        return span;
    }
    const Slot& slot = slots_[index];
    span.samples.reserve(slot.count);
    for (size_t i = 0; i < slot.count; ++i) {
        const Slot::Stored& stored = slot.At(i);
        TrafficSample sample;
        sample.timeMs = stored.timeMs;
        sample.intervalMs = stored.intervalMs;
        if (!sample.IsGap()) {
            const double seconds = stored.intervalMs / 1000.0;
            sample.inBytesPerSec = stored.inDelta / seconds;
            sample.outBytesPerSec = stored.outDelta / seconds;
        }
        span.samples.push_back(sample);
    }
    return span;
}
