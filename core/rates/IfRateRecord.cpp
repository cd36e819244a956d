#include "core/rates/IfRateRecord.h"

namespace {

// One direction of a sample. The first sample of a position (last counter 0)
// has the whole counter as its difference and must not become a peak.
void SampleDirection(uint32_t counter, uint32_t& last, uint32_t& perSample, uint32_t& peak)
{
    perSample = counter - last;  // unsigned: a wrapped counter gives the true difference
    if (last != 0 && perSample > peak) {
        peak = perSample;
    }
    last = counter;
}

}  // namespace

void UpdateRate(TIfRateRecord& record, uint32_t inOctets, uint32_t outOctets)
{
    SampleDirection(inOctets, record.LastInOctets, record.InOctetsPerSec, record.MaxInOctetsPerSec);
    SampleDirection(outOctets, record.LastOutOctets, record.OutOctetsPerSec, record.MaxOutOctetsPerSec);

    if (record.InOctetsPerSec != 0 || record.OutOctetsPerSec != 0) {
        record.IdleCount = 0;
        return;
    }
    ++record.IdleCount;
    if (record.IdleCount > kIdleSamplesBeforeDecay) {
        record.IdleCount = 0;
        record.MaxOutOctetsPerSec >>= 1;
        record.MaxInOctetsPerSec >>= 1;
    }
}

void FoldTotals(TIfRateRecord& total, const TIfRateRecord& record)
{
    auto raise = [](uint32_t& highest, uint32_t value) {
        if (value > highest) {
            highest = value;
        }
    };
    raise(total.InOctetsPerSec, record.InOctetsPerSec);
    raise(total.OutOctetsPerSec, record.OutOctetsPerSec);
    raise(total.MaxInOctetsPerSec, record.MaxInOctetsPerSec);
    raise(total.MaxOutOctetsPerSec, record.MaxOutOctetsPerSec);
}

void ClearTotals(TIfRateRecord& total)
{
    total.InOctetsPerSec = 0;
    total.OutOctetsPerSec = 0;
    total.MaxInOctetsPerSec = 0;
    total.MaxOutOctetsPerSec = 0;
}

void ResetMax(TIfRateRecords& IfRate, TIfRateRecord& TotalRate)
{
    for (TIfRateRecord& record : IfRate) {
        record.MaxInOctetsPerSec = 0;
        record.MaxOutOctetsPerSec = 0;
    }
    TotalRate.MaxInOctetsPerSec = 0;
    TotalRate.MaxOutOctetsPerSec = 0;
}
