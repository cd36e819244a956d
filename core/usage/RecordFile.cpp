/*
 * Judges from a file's header whether it can be a usage record, and makes, removes or renames what
 * belongs to the record on disk. CheckRecordFile returns at the first test that fails, so each
 * later test can rely on the ones before it. Removing and moving aside treat the database and its
 * companions as one set, with the database first. Failures come back as text that starts with the
 * path concerned, and file system calls report through std::error_code instead of throwing.
 */
#include "core/usage/RecordFile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/usage/RecordSchema.h"
#include "core/usage/UsageSystem.h"

namespace fs = std::filesystem;

namespace {

// SQLite's file header: the fields read here, big-endian.
constexpr size_t kHeaderSize = 100;
constexpr char kMagic[] = "SQLite format 3";  // and its terminating zero: 16 bytes
constexpr size_t kPageSizeAt = 16;
constexpr size_t kChangeCounterAt = 24;
constexpr size_t kPageCountAt = 28;
constexpr size_t kUserVersionAt = 60;
constexpr size_t kApplicationIdAt = 68;
constexpr size_t kValidForAt = 92;

// Takes the most significant byte first: 0x10 0x00 gives 16 << 8 | 0 = 4096. The value holds 32
// bits, so `width` is at most 4, and the caller keeps `at + width` within the bytes.
uint32_t BigEndian(const unsigned char* bytes, size_t at, size_t width)
{
    uint32_t value = 0;
    for (size_t i = 0; i < width; ++i)
        value = value << 8 | bytes[at + i];
    return value;
}

std::string ErrorText(const std::error_code& error)
{
    return error.message();
}

RecordFileCheck Verdict(RecordFileKind kind, const std::string& path, const std::string& what)
{
    return {kind, path + ": " + what};
}

}  // namespace

bool PathExists(const std::string& path)
{
    // A path that cannot be looked at counts as taken.
    std::error_code error;
    // symlink_status does not follow a link, so one that points nowhere still counts as something
    // at the path. On an error the type is not not_found, which makes the answer true.
    return fs::symlink_status(fs::u8path(path), error).type() != fs::file_type::not_found;
}

RecordFileCheck CheckRecordFile(const std::string& path, int newestVersion)
{
    const fs::path file = fs::u8path(path);
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    // Comes before the test of `error`, which can be set for a missing file too; the other way
    // round, a record not made yet would be called unreadable.
    if (status.type() == fs::file_type::not_found)
        return {RecordFileKind::Missing, {}};
    if (error)
        return Verdict(RecordFileKind::Unreadable, path, ErrorText(error));
    if (status.type() != fs::file_type::regular)
        return Verdict(RecordFileKind::NotARecord, path, "not a usage record: not a file");
    const uintmax_t size = fs::file_size(file, error);
    if (error)
        return Verdict(RecordFileKind::Unreadable, path, ErrorText(error));

    // Cleared so that a value left by an earlier call is not given as the reason the file did not
    // open.
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Verdict(RecordFileKind::Unreadable, path,
                       errno ? std::generic_category().message(errno) : "cannot be opened");
    unsigned char header[kHeaderSize] = {};
    in.read(reinterpret_cast<char*>(header), kHeaderSize);
    // A file shorter than the header ends the read early; the count tells how much of `header` was
    // filled.
    const size_t got = static_cast<size_t>(in.gcount());

    if (size == 0)
        return Verdict(RecordFileKind::NotARecord, path, "not a usage record: the file is empty");
    if (got < kHeaderSize || std::memcmp(header, kMagic, sizeof kMagic) != 0)
        return Verdict(RecordFileKind::NotARecord, path, "not a usage record: not an SQLite database");
    const uint32_t pageSizeField = BigEndian(header, kPageSizeAt, 2);
    // Two bytes cannot hold 65536, so SQLite writes that page size as 1.
    const uint32_t pageSize = pageSizeField == 1 ? 65536 : pageSizeField;
    // A power of two has a single bit set: 4096 & 4095 is 0, while 5000 & 4999 is not. Zero would
    // pass that test, but the lower bound has refused it by then.
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return Verdict(RecordFileKind::NotARecord, path, "not a usage record: its SQLite header is damaged");
    const uint32_t applicationId = BigEndian(header, kApplicationIdAt, 4);
    if (applicationId != kUsageRecordApplicationId)
        return Verdict(RecordFileKind::NotARecord, path,
                       "not a usage record: another program's SQLite database");
    const uint32_t version = BigEndian(header, kUserVersionAt, 4);
    // Compared unsigned, so a negative version in the header becomes a huge one and is refused as
    // newer.
    if (version > static_cast<uint32_t>(newestVersion))
        return Verdict(RecordFileKind::NotARecord, path,
                       "a usage record of a newer version (" + std::to_string(version) +
                           ") than this program reads (" + std::to_string(newestVersion) + ")");
    // The size in the header counts when the change counter vouches for it.
    const uint64_t pages = BigEndian(header, kPageCountAt, 4);
    // Ten pages of 4096 bytes need 40960, so a file of 32768 is refused; a longer file passes. The
    // product is taken in 64 bits, as 32 would overflow from 4 GB on.
    if (BigEndian(header, kChangeCounterAt, 4) == BigEndian(header, kValidForAt, 4) &&
        pages * pageSize > size)
        return Verdict(RecordFileKind::NotARecord, path,
                       "a damaged usage record: the file has " + std::to_string(size) + " of its " +
                           std::to_string(pages * pageSize) + " bytes");
    return {RecordFileKind::Candidate, {}};
}

std::vector<std::string> CompanionFiles(const std::string& path)
{
    return {path + "-wal", path + "-shm", path + "-journal"};
}

std::string MakeRecordFolder(const std::string& path)
{
    const fs::path folder = fs::u8path(path).parent_path();
    std::error_code error;
    // Makes missing parents as well; a folder that is there already is no error.
    fs::create_directories(folder, error);
    if (error)
        return folder.u8string() + ": " + ErrorText(error);
    return {};
}

std::string RemoveRecordFiles(const std::string& path)
{
    // The record first: without it the others are no record's.
    std::vector<std::string> files = {path};
    for (const std::string& companion : CompanionFiles(path))
        files.push_back(companion);
    // Stops at the first failure and leaves the rest in place. Calling again carries on from
    // there, since a file already gone is no failure.
    for (const std::string& name : files) {
        const std::string why = RemoveFile(name);
        if (!why.empty())
            return why;
    }
    return {};
}

std::string RemoveFile(const std::string& path)
{
    std::error_code error;
    fs::remove(fs::u8path(path), error);
    if (error)
        return path + ": " + ErrorText(error);
    return {};
}

std::string MoveAside(const std::string& path, const std::string& stamp, std::string* error)
{
    const fs::path file = fs::u8path(path);
    const std::string stem = file.stem().u8string();
    const std::string extension = file.extension().u8string();
    const std::string folder = file.parent_path().u8string();
    // A bare file name has no folder, and a separator before it would make the target a path from
    // the root.
    const std::string separator =
        folder.empty() ? "" : std::string(1, static_cast<char>(fs::path::preferred_separator));
    for (int attempt = 1; attempt < 1000; ++attempt) {
        // The first try has no number, the next ones "-2" up to "-999".
        const std::string number = attempt == 1 ? "" : "-" + std::to_string(attempt);
        const std::string target = folder + separator + stem + "-kept-" + stamp + number + extension;
        // A companion left under the new name would be taken for the moved
        // file's: the name is free only when every one of them is.
        bool taken = false;
        for (const std::string& companion : CompanionFiles(target))
            taken = taken || PathExists(companion);
        if (taken)
            continue;
        // The target's own name is not looked up beforehand: the rename itself tells that it is
        // taken, which leaves no gap between a check and the move.
        switch (RenameWithoutReplacing(path, target, error)) {
        case RenameOutcome::TargetExists:
            continue;
        case RenameOutcome::Failed:
            *error = path + ": " + *error;
            return {};
        case RenameOutcome::Renamed:
            // Leaves the switch alone and goes on to the companions, whereas `continue` above
            // takes the loop to the next number.
            break;
        }
        // Its log and journal go with it: SQLite finds them by its name.
        const std::vector<std::string> from = CompanionFiles(path);
        const std::vector<std::string> to = CompanionFiles(target);
        for (size_t i = 0; i < from.size(); ++i) {
            // Often there is no log or journal to move, which is no failure.
            if (!PathExists(from[i]))
                continue;
            std::string why;
            if (RenameWithoutReplacing(from[i], to[i], &why) != RenameOutcome::Renamed) {
                *error = from[i] + ": " + why;
                return {};
            }
        }
        return target;
    }
    *error = path + ": no free name beside it";
    return {};
}
