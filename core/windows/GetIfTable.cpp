// This system's table source: the IP Helper's own GetIfTable, unchanged.
#include "core/table/GetIfTable.h"

// <iphlpapi.h> defines MIB_IFROW as well, so the import is declared here,
// under a name of its own that links to the DLL's GetIfTable.
extern "C" __declspec(dllimport) unsigned long __stdcall IpHelperGetIfTable(void* table, unsigned long* size,
                                                                            int order) __asm__("GetIfTable");

// ULONG is 32 bits on Windows; our size and result are too.
static_assert(sizeof(unsigned long) == sizeof(uint32_t), "ULONG must be 32 bits");

uint32_t GetIfTable(MIB_IFTABLE* table, uint32_t* size, bool order)
{
    unsigned long* platformSize = nullptr;
    unsigned long sizeValue = 0;
    if (size != nullptr) {
        sizeValue = *size;
        platformSize = &sizeValue;
    }
    const unsigned long result = IpHelperGetIfTable(table, platformSize, order ? 1 : 0);
    if (size != nullptr) {
        *size = static_cast<uint32_t>(sizeValue);
    }
    return static_cast<uint32_t>(result);
}
