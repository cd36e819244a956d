// Prints the lines of the "All" page for a table read now, as the report
// functions write them with fresh rate records: the screen-reader test
// compares them with the items a screen reader reads, figures left free.
#include <cstdio>
#include <string>

#include "core/report/ReportText.h"

int main()
{
    const IfTableSnapshot table = FetchIfTable(false);
    if (table.status != kNoError) {
        std::fprintf(stderr, "all_page_lines: the interface table could not be read (status %u)\n",
                     static_cast<unsigned>(table.status));
        return 1;
    }
    const TIfRateRecord fresh{};
    ReportLines lines;
    for (uint32_t r = 0; r < table.count(); ++r) {
        const ReportLines block = AllPageLines(table.row(r), fresh);
        lines.insert(lines.end(), block.begin(), block.end());
    }
    const ReportLines summary = SummaryLines(fresh);
    lines.insert(lines.end(), summary.begin(), summary.end());
    for (const std::string& line : lines)
        std::printf("%s\n", line.c_str());
    return 0;
}
