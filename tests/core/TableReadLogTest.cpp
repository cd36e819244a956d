#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/table/TableReadLog.h"

namespace {

// A read that ended with `status`; a successful one holds one row.
IfTableSnapshot Read(uint32_t status)
{
    IfTableSnapshot table;
    table.status = status;
    if (status == kNoError) {
        table.buffer.dwNumEntries = 1;
        table.buffer.table[0].dwIndex = 7;
    }
    return table;
}

TEST(TableReadLogTest, OneLineForEachSpellOfFailedReads)
{
    const struct {
        const char* what;
        std::vector<uint32_t> reads;  // the status of each read in turn
        std::vector<uint32_t> said;   // the statuses whose line is written, in order
    } cases[] = {
        {"successes only", {0, 0, 0}, {}},
        {"a failure at start", {5}, {5}},
        {"a failure after a success", {0, 5}, {5}},
        {"failures in a row", {5, 5, 5, 5}, {5}},
        {"a spell whose error changes", {5, 24, 50}, {5}},
        {"recovery", {5, 5, 0, 0}, {5}},
        {"a second spell", {5, 5, 0, 24, 24}, {5, 24}},
        {"spells one read long", {0, 5, 0, 5, 0, 5}, {5, 5, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines;
        TableReadLog log([&lines](const std::string& line) { lines.push_back(line); });
        for (const uint32_t status : c.reads)
            log.Note(status);
        std::vector<std::string> expected;
        for (const uint32_t status : c.said)
            expected.push_back(TableReadFailureLine(status));
        EXPECT_EQ(lines, expected);
    }
}

// The call, the code and the system's own text for it, as the system words
// it (Wine words some of Windows' texts its own way).
TEST(TableReadLogTest, TheLineNamesTheCallTheCodeAndTheSystemsText)
{
    const std::string prefix = "vantrel: reading the interface table failed: GetIfTable: ";
    const struct {
        uint32_t status;
        std::vector<std::string> texts;  // any of these
    } cases[] = {
#ifdef _WIN32
        {5, {"Access is denied.", "Access denied."}},
        {50, {"The request is not supported.", "Request not supported."}},
        {1168, {"Element not found."}},
#else
        {13, {"Permission denied"}},
        {24, {"Too many open files"}},
        {105, {"No buffer space available"}},
#endif
    };
    for (const auto& c : cases) {
        const std::string line = TableReadFailureLine(c.status);
        std::vector<std::string> expected;
        for (const std::string& text : c.texts)
            expected.push_back(prefix + "error " + std::to_string(c.status) + " (" + text + ")");
        EXPECT_TRUE(std::find(expected.begin(), expected.end(), line) != expected.end()) << line;
    }
}

TEST(TableReadLogTest, ACodeTheSystemHasNoTextForStillNamesTheCode)
{
    const std::string line = TableReadFailureLine(0x2F000001u);
    EXPECT_EQ(line.rfind("vantrel: reading the interface table failed: GetIfTable: error 788529153 (", 0), 0u)
        << line;
    EXPECT_EQ(line.back(), ')') << line;
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
}

// The window reads through the wrapped fetcher: every table comes through
// as it was read, and the spell is one for all copies of the fetcher (a
// std::function is copied freely).
TEST(TableReadLogTest, TheWrappedFetcherPassesEveryReadOnAndNotesIt)
{
    std::vector<uint32_t> statuses{0, 5, 5, 0, 24};
    size_t next = 0;
    std::vector<bool> sortFlags;
    std::vector<std::string> lines;
    const IfTableFetcher fetch = WithTableReadLog(
        [&](bool sortByIndex) {
            sortFlags.push_back(sortByIndex);
            return Read(statuses[next++]);
        },
        [&lines](const std::string& line) { lines.push_back(line); });
    const IfTableFetcher copy = fetch;

    const IfTableSnapshot first = fetch(true);
    EXPECT_EQ(first.status, kNoError);
    ASSERT_EQ(first.count(), 1u);
    EXPECT_EQ(first.row(0).dwIndex, 7u);
    EXPECT_EQ(fetch(false).status, 5u);
    EXPECT_EQ(copy(false).status, 5u);
    EXPECT_EQ(copy(true).status, kNoError);
    EXPECT_EQ(fetch(true).status, 24u);

    EXPECT_EQ(sortFlags, (std::vector<bool>{true, false, false, true, true}));
    EXPECT_EQ(lines, (std::vector<std::string>{TableReadFailureLine(5), TableReadFailureLine(24)}));
}

}  // namespace
