// What the usage record's tests share: a folder of their own, a clock they
// set, counter tables written as a list of rows, and looks at a folder's
// files from outside the code under test.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/counters/CounterTable.h"
#include "core/usage/LocalDate.h"
#include "core/usage/UsageClock.h"

// A folder made for one test and removed with everything in it.
class TempFolder {
public:
    TempFolder()
    {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                ("vantrel-usage-" + std::to_string(random()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string path() const { return path_.u8string(); }
    std::string File(const std::string& name) const { return (path_ / name).u8string(); }

private:
    std::filesystem::path path_;
};

// 2026-12-18 10:00:00 UTC.
constexpr int64_t kDecember18At10 = 1797588000000LL;
constexpr int64_t kDayMs = 86400000;

class FakeUsageClock final : public UsageClock {
public:
    int64_t nowMs = kDecember18At10;
    int64_t offsetSeconds = 0;  // the time zone: seconds east of UTC

    int64_t NowMs() const override { return nowMs; }
    LocalTime LocalTimeOf(int64_t unixMs) const override { return LocalTimeAtOffset(unixMs, offsetSeconds); }
};

// One interface of a read.
struct Row {
    uint64_t id;
    const char* name;
    uint64_t received;
    uint64_t sent;
    uint32_t type = 6;
};

inline CounterTable Table(int64_t readMs, const std::vector<Row>& rows)
{
    CounterTable table;
    table.readMs = readMs;
    for (const Row& row : rows) {
        CounterRow* added = table.Add();
        added->id = row.id;
        added->index = static_cast<uint32_t>(row.id);
        SetCounterText(added->name, row.name);
        added->inOctets = row.received;
        added->outOctets = row.sent;
        added->type = row.type;
    }
    return table;
}

inline std::string FileBytes(const std::string& path)
{
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(std::filesystem::u8path(path), std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Every file in a folder, by name, with its bytes.
inline std::map<std::string, std::string> FolderContents(const std::string& folder)
{
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::u8path(folder)))
        contents[entry.path().filename().u8string()] = FileBytes(entry.path().u8string());
    return contents;
}
