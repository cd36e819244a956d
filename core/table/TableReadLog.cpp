/*
 * Puts a log between a table fetcher and its caller: the wrapper passes each read's status to the
 * log and hands the table on as it came, failed or not.
 */
#include "core/table/TableReadLog.h"

#include <memory>
#include <utility>

std::string TableReadFailureLine(uint32_t status)
{
    return "vantrel: reading the interface table failed: GetIfTable: error " + std::to_string(status) + " (" +
           SystemErrorText(status) + ")";
}

TableReadLog::TableReadLog(LineWriter write) : write_(std::move(write)) {}

void TableReadLog::Note(uint32_t status)
{
    if (status == kNoError) {
        inSpell_ = false;
        return;
    }
    if (inSpell_)
        return;
    // Set before the write, so that a writer that throws still leaves the spell marked as told.
    inSpell_ = true;
    write_(TableReadFailureLine(status));
}

IfTableFetcher WithTableReadLog(IfTableFetcher fetch, TableReadLog::LineWriter write)
{
    // Shared, so that copies of the fetcher keep one spell between them.
    auto log = std::make_shared<TableReadLog>(std::move(write));
    return [fetch = std::move(fetch), log](bool sortByIndex) {
        IfTableSnapshot table = fetch(sortByIndex);
        log->Note(table.status);
        return table;
    };
}

IfTableFetcher WithTableReadLog(IfTableFetcher fetch)
{
    return WithTableReadLog(std::move(fetch), WriteDiagnosticLine);
}
