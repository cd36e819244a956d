// This system's counter source: the IP Helper's GetIfTable2, whose rows
// carry 64-bit counters, the adapter's alias and description, and a LUID
// that no other interface of this boot has.
#include <winsock2.h>
// Before iphlpapi.h: netioapi.h declares the row's types only after it.
#include <ws2ipdef.h>
#include <windows.h>
#include <iphlpapi.h>
#include <netioapi.h>

#include <string>

#include "core/counters/CounterTable.h"
#include "core/windows/Utf8Text.h"

uint32_t ReadInterfaceCounters(CounterTable& table)
{
    table.Clear();
    MIB_IF_TABLE2* rows = nullptr;
    table.status = static_cast<uint32_t>(GetIfTable2(&rows));
    table.readMs = SteadyMs();
    if (table.status != NO_ERROR)
        return table.status;
    for (ULONG i = 0; i < rows->NumEntries; ++i) {
        const MIB_IF_ROW2& row = rows->Table[i];
        CounterRow* counters = table.Add();
        if (!counters)
            continue;  // counted in total: the table says it overflowed
        counters->id = row.InterfaceLuid.Value;
        counters->index = row.InterfaceIndex;
        SetCounterText(counters->name, Utf8Of(row.Alias));
        SetCounterText(counters->description, Utf8Of(row.Description));
        counters->inOctets = row.InOctets;
        counters->outOctets = row.OutOctets;
        counters->operStatus = static_cast<uint32_t>(row.OperStatus);
        counters->type = static_cast<uint32_t>(row.Type);
    }
    FreeMibTable(rows);
    return table.status;
}
