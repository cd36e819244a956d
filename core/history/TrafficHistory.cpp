#include "core/history/TrafficHistory.h"

#include <array>

struct TTrafficHistory::Slot {
    // One point as kept: the counters' growth, so rates are worked out only
    // when asked for.
    struct Stored {
        int64_t timeMs;
        uint32_t intervalMs;  // 0: a gap
        uint64_t inDelta;
        uint64_t outDelta;
    };
    static_assert(sizeof(Stored) == 32, "the ring's size in TrafficHistory.h counts 32 bytes a point");

    std::string name;
    std::string label;
    uint64_t id = 0;
    uint32_t index = 0;
    uint64_t lastRead = 0;  // the number of the last read that listed it
    int64_t lastTimeMs = 0;
    uint64_t lastIn = 0;
    uint64_t lastOut = 0;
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
        if (count == ring.size())
            DropFirst();
        ring[(first + count) % ring.size()] = stored;
        ++count;
    }

    // A true rate needs the counters of the read just before, of this same
    // interface, taken earlier, and not smaller: otherwise it was away, was
    // made again, or its counters started again, and the point is a gap.
    void Take(const CounterRow& row, std::string newLabel, int64_t nowMs, uint64_t read)
    {
        const bool continuous = lastRead != 0 && lastRead + 1 == read && row.id == id && nowMs > lastTimeMs &&
                                row.inOctets >= lastIn && row.outOctets >= lastOut;
        Stored stored{nowMs, 0, 0, 0};
        if (continuous) {
            stored.intervalMs = static_cast<uint32_t>(nowMs - lastTimeMs);
            stored.inDelta = row.inOctets - lastIn;
            stored.outDelta = row.outOctets - lastOut;
        }
        Push(stored);
        label = std::move(newLabel);
        id = row.id;
        index = row.index;
        lastRead = read;
        lastTimeMs = nowMs;
        lastIn = row.inOctets;
        lastOut = row.outOctets;
    }
};

namespace {

std::string RowLabel(const CounterRow& row)
{
    std::string label(row.Name());
    // Wine, for one, gives a Linux link's name as both.
    if (!row.Description().empty() && row.Description() != row.Name())
        label += " (" + std::string(row.Description()) + ")";
    return label;
}

}  // namespace

TTrafficHistory::TTrafficHistory()
{
    slots_.reserve(kHistoryInterfaceSlots);
}

TTrafficHistory::~TTrafficHistory() = default;

bool TTrafficHistory::Record(const CounterTable& table)
{
    const int64_t nowMs = table.readMs;
    if (table.status != 0 || (foldable_ && nowMs - lastReadMs_ < kMinPointSpacingMs))
        return false;
    Forget(nowMs);
    const uint64_t read = reads_ + 1;
    lastOrder_.clear();
    const uint32_t count = table.count < kCounterTableCapacity ? table.count : kCounterTableCapacity;
    for (uint32_t position = 0; position < count; ++position) {
        const CounterRow& row = table.rows[position];
        const std::string name(row.Name());
        int index = IndexOf(name);
        if (index >= 0 && slots_[index]->lastRead == read)
            continue;  // the same name twice: its counters would mix
        if (index < 0 && (index = Claim(name)) < 0)
            continue;
        slots_[index]->Take(row, RowLabel(row), nowMs, read);
        lastOrder_.push_back(index);
    }
    reads_ = read;
    lastRecorded_ = read;
    lastReadMs_ = nowMs;
    foldable_ = true;
    return true;
}

void TTrafficHistory::Interrupt()
{
    ++reads_;
    foldable_ = false;
}

// Interfaces not read for the whole span go; the others lose the points
// that have fallen out of it.
void TTrafficHistory::Forget(int64_t nowMs)
{
    for (std::unique_ptr<Slot>& slot : slots_) {
        if (slot->name.empty() && slot->lastRead == 0)
            continue;
        if (nowMs - slot->lastTimeMs > kTrafficSpanMs) {
            slot->name.clear();
            slot->lastRead = 0;
            slot->count = 0;
            continue;
        }
        while (slot->count != 0 && slot->At(0).timeMs < nowMs - kTrafficSpanMs)
            slot->DropFirst();
    }
}

int TTrafficHistory::IndexOf(const std::string& name) const
{
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i]->lastRead != 0 && slots_[i]->name == name)
            return static_cast<int>(i);
    return -1;
}

// A free slot, a new one while there is room, or else the one of the
// interface gone longest that this read has not taken; -1 when every slot
// holds an interface of this read.
int TTrafficHistory::Claim(const std::string& name)
{
    int chosen = -1;
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i]->lastRead == 0) {
            chosen = static_cast<int>(i);
            break;
        }
    }
    if (chosen < 0 && slots_.size() < kHistoryInterfaceSlots) {
        slots_.push_back(std::make_unique<Slot>());
        chosen = static_cast<int>(slots_.size() - 1);
    }
    if (chosen < 0) {
        const uint64_t read = reads_ + 1;
        for (size_t i = 0; i < slots_.size(); ++i) {
            const Slot& slot = *slots_[i];
            if (slot.lastRead != read && (chosen < 0 || slot.lastTimeMs < slots_[chosen]->lastTimeMs))
                chosen = static_cast<int>(i);
        }
    }
    if (chosen < 0)
        return -1;
    Slot& slot = *slots_[chosen];
    slot.name = name;
    slot.id = 0;
    slot.lastRead = 0;
    slot.first = 0;
    slot.count = 0;
    return chosen;
}

std::vector<HistoryInterface> TTrafficHistory::Interfaces() const
{
    std::vector<HistoryInterface> interfaces;
    interfaces.reserve(lastOrder_.size());
    for (const int index : lastOrder_)
        interfaces.push_back({slots_[index]->name, slots_[index]->label, slots_[index]->index});
    return interfaces;
}

std::string TTrafficHistory::LabelOf(const std::string& name) const
{
    const int index = IndexOf(name);
    return index < 0 ? std::string() : slots_[index]->label;
}

TrafficSpan TTrafficHistory::Span(const std::string& name) const
{
    TrafficSpan span;
    span.nowMs = lastReadMs_;
    const int index = IndexOf(name);
    if (index < 0) {
        span.present = false;
        return span;
    }
    const Slot& slot = *slots_[index];
    span.present = slot.lastRead == lastRecorded_;
    span.samples.reserve(slot.count);
    for (size_t i = 0; i < slot.count; ++i) {
        const Slot::Stored& stored = slot.At(i);
        TrafficSample sample;
        sample.timeMs = stored.timeMs;
        sample.intervalMs = stored.intervalMs;
        if (!sample.IsGap()) {
            const double seconds = stored.intervalMs / 1000.0;
            sample.inBytesPerSec = static_cast<double>(stored.inDelta) / seconds;
            sample.outBytesPerSec = static_cast<double>(stored.outDelta) / seconds;
        }
        span.samples.push_back(sample);
    }
    return span;
}
