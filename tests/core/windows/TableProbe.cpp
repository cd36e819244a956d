// Prints what FetchIfTable reads from the system, in both orders, one row a
// line of tab-separated fields, for a script to compare with the system's
// own view:
//   sort <flag> status <code> count <rows>
//   <index> <type> <mtu> <address> <description> <in octets> <out octets>
#include <cstdio>

#include "core/table/IfTableSnapshot.h"
#include "core/report/ReportText.h"

int main(int argc, char**)
{
    if (argc != 1) {
        std::fprintf(stderr, "usage: table_probe (no arguments)\n");
        return 2;
    }
    for (const bool sortByIndex : {false, true}) {
        const IfTableSnapshot snapshot = FetchIfTable(sortByIndex);
        std::printf("sort\t%d\tstatus\t%u\tcount\t%u\n", sortByIndex ? 1 : 0,
                    static_cast<unsigned>(snapshot.status), static_cast<unsigned>(snapshot.count()));
        for (uint32_t r = 0; r < snapshot.count(); ++r) {
            const MIB_IFROW& row = snapshot.row(r);
            std::printf("%u\t%u\t%u\t%s\t%s\t%u\t%u\n", static_cast<unsigned>(row.dwIndex),
                        static_cast<unsigned>(row.dwType), static_cast<unsigned>(row.dwMtu),
                        FormatPhysAddr(row).c_str(), DescrText(row).c_str(),
                        static_cast<unsigned>(row.dwInOctets), static_cast<unsigned>(row.dwOutOctets));
        }
    }
    return 0;
}
