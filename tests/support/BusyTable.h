// Tables that look like eight busy interfaces, advanced between refreshes the
// way real counters move, so every benchmark sees changing figures.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/table/IfTableSnapshot.h"

class BusyTable {
public:
    explicit BusyTable(uint32_t count = kIfTableCapacity) : count_(count)
    {
        for (uint32_t r = 0; r < kIfTableCapacity; ++r) {
            MIB_IFROW& row = table_.table[r];
            row = MIB_IFROW{};
            const char name[] = "veth";
            for (size_t i = 0; i < sizeof(name) - 1; ++i) {
                row.wszName[i] = static_cast<char16_t>(name[i]);
            }
            row.wszName[4] = static_cast<char16_t>(u'0' + r);
            row.dwIndex = r + 2;
            row.dwType = 6;
            row.dwMtu = 1500;
            row.dwSpeed = 1000000000u;
            row.dwPhysAddrLen = 6;
            const uint8_t mac[6] = {0x02, 0x42, 0xAC, 0x11, 0x00, static_cast<uint8_t>(r)};
            std::memcpy(row.bPhysAddr, mac, sizeof(mac));
            row.dwAdminStatus = 1;
            row.dwOperStatus = 5;
            row.dwLastChange = 123456u + r;
            // Start high so figures have the digit counts of a machine that
            // has been up a while; a few wrap within a long run.
            row.dwInOctets = 3000000000u + r * 77777u;
            row.dwOutOctets = 1000000000u + r * 55555u;
            row.dwInUcastPkts = 2000000u + r;
            row.dwOutUcastPkts = 1500000u + r;
            row.dwInNUcastPkts = 300u + r;
            row.dwOutNUcastPkts = 20u + r;
            row.dwOutQLen = 0;
            const int length =
                std::snprintf(reinterpret_cast<char*>(row.bDescr), sizeof(row.bDescr), "veth%u", r);
            row.dwDescrLen = static_cast<uint32_t>(length) + 1;
        }
    }

    // One second of traffic: every counter that moves on a busy link moves.
    void Advance()
    {
        for (uint32_t r = 0; r < count_; ++r) {
            MIB_IFROW& row = table_.table[r];
            const uint32_t inPackets = 40 + Next() % 900;
            const uint32_t outPackets = 10 + Next() % 300;
            row.dwInUcastPkts += inPackets;
            row.dwOutUcastPkts += outPackets;
            row.dwInOctets += inPackets * (64 + Next() % 1437);
            row.dwOutOctets += outPackets * (64 + Next() % 1437);
            if (Next() % 8 == 0) {
                ++row.dwInNUcastPkts;
            }
        }
    }

    uint32_t count() const { return count_; }
    const MIB_IFROW& row(uint32_t position) const { return table_.table[position]; }

    // The read as the window's table source returns it.
    IfTableSnapshot Snapshot() const
    {
        IfTableSnapshot snapshot;
        snapshot.buffer = table_;
        snapshot.buffer.dwNumEntries = count_;
        return snapshot;
    }

private:
    // A fixed generator: the same traffic in every run.
    uint32_t Next()
    {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }

    uint32_t count_;
    uint32_t state_ = 12345u;
    MIB_IFTABLE table_{};
};
