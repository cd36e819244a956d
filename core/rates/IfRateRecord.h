// Per-sample traffic figures of one table position, with decaying peaks.
#pragma once

#include <array>
#include <cstdint>

#include "core/table/IfTableSnapshot.h"

struct TIfRateRecord {
    uint32_t InOctetsPerSec = 0;
    uint32_t OutOctetsPerSec = 0;
    uint32_t LastInOctets = 0;
    uint32_t LastOutOctets = 0;
    uint32_t MaxInOctetsPerSec = 0;
    uint32_t MaxOutOctetsPerSec = 0;
    uint32_t IdleCount = 0;
};

using TIfRateRecords = std::array<TIfRateRecord, kIfTableCapacity>;

// Quiet samples in a row after which both peaks are halved.
constexpr uint32_t kIdleSamplesBeforeDecay = 10;

// Takes one sample of a position's octet counters.
void UpdateRate(TIfRateRecord& record, uint32_t inOctets, uint32_t outOctets);

// Raises the all-interface figures to this position's where they are higher.
void FoldTotals(TIfRateRecord& total, const TIfRateRecord& record);

// Sets the four all-interface figures to 0 before a refresh folds rows in.
void ClearTotals(TIfRateRecord& total);

// Clears every peak, of positions in use or not, and of the totals.
void ResetMax(TIfRateRecords& IfRate, TIfRateRecord& TotalRate);
