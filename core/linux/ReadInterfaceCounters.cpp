// This system's counter source: every link of the kernel's table over
// rtnetlink, with its IFLA_STATS64 octets, from the same source as the
// window's table.
#include "core/counters/CounterTable.h"
#include "core/linux/KernelTableSource.h"

uint32_t ReadInterfaceCounters(CounterTable& table)
{
    return static_cast<uint32_t>(vantrel::rtnl::KernelTableSource::OfThisProcess().ReadCounters(table));
}
