// Linux's side of usage/UsageSystem.h.
#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "core/table/TableReadLog.h"
#include "core/usage/UsageSystem.h"

namespace {

constexpr const char* kBootIdFile = "/proc/sys/kernel/random/boot_id";

// Finds the home folder through the user database for the real user id. Gives nullopt when the
// lookup fails, when no entry exists (the call then returns 0 but leaves found null), or when the
// folder is not an absolute path.
std::optional<std::string> HomeOfUser()
{
    // sysconf gives -1 when the system names no limit; 16384 bytes are then used.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir ||
        found->pw_dir[0] != '/')
        return std::nullopt;
    // pw_dir points into buffer, which ends with this function, so the text must be copied out.
    return std::string(found->pw_dir);
}

}  // namespace

std::optional<std::string> ProcessEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (!value)
        return std::nullopt;
    return std::string(value);
}

// Tries XDG_DATA_HOME, then HOME, then the user database. With XDG_DATA_HOME=/data the result is
// /data/vantrel/usage.sqlite3; with only HOME=/home/u it is
// /home/u/.local/share/vantrel/usage.sqlite3. On failure the result is empty and *error is set; on
// success *error is left alone.
std::string UsageRecordPath(const EnvironmentLookup& environment, std::string* error)
{
    constexpr const char* kTail = "/vantrel/usage.sqlite3";
    // The XDG base directories: a relative value is to be ignored.
    const std::optional<std::string> dataHome = environment("XDG_DATA_HOME");
    if (dataHome && !dataHome->empty() && dataHome->front() == '/')
        return *dataHome + kTail;
    std::optional<std::string> home = environment("HOME");
    if (!home || home->empty() || home->front() != '/')
        home = HomeOfUser();
    if (!home) {
        *error = "neither XDG_DATA_HOME nor HOME names a folder, and the user has no home directory";
        return {};
    }
    return *home + "/.local/share" + kTail;
}

std::string ThisBootIdentity(std::string* error)
{
    const int fd = open(kBootIdFile, O_RDONLY | O_CLOEXEC);
    char text[64] = {};
    ssize_t length = fd < 0 ? -1 : read(fd, text, sizeof text - 1);
    // Saved before close, which may overwrite errno. It belongs to open when fd is negative,
    // otherwise to read, and counts only when length is negative.
    const int code = errno;
    if (fd >= 0)
        close(fd);
    if (length < 0) {
        *error = std::string(kBootIdFile) + ": " + SystemErrorText(static_cast<uint32_t>(code));
        return {};
    }
    // The file ends in a newline, which is not part of the identity.
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == ' '))
        --length;
    if (length == 0) {
        *error = std::string(kBootIdFile) + ": empty";
        return {};
    }
    return std::string(text, static_cast<size_t>(length));
}

LocalTime SystemLocalTime(int64_t unixMs)
{
    // tzset reads TZ and /etc/localtime again, so that a change of zone
    // shows at the next read; localtime_r alone may keep the old one.
    tzset();
    // Rounds down, also before 1970: -1 ms gives (-1 - 999) / 1000 = -1, where plain division
    // would give 0, a second too late.
    const time_t seconds = static_cast<time_t>(unixMs >= 0 ? unixMs / 1000 : (unixMs - 999) / 1000);
    tm parts{};
    if (!localtime_r(&seconds, &parts) && !gmtime_r(&seconds, &parts))
        return LocalTime{};
    LocalTime time;
    // tm counts years from 1900 and months from 0.
    time.date = LocalDate{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday};
    time.hour = parts.tm_hour;
    time.minute = parts.tm_min;
    time.second = parts.tm_sec;
    return time;
}

uint32_t DiskFullErrorCode()
{
    return ENOSPC;
}

// An empty result means that nothing was found to prevent writing; otherwise it is the system's
// error text.
std::string WhyNotWritable(const std::string& path)
{
    // Without O_CREAT or O_TRUNC the probe neither creates nor empties the file. A missing file is
    // no failure yet: the folder check below decides.
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0)
        close(fd);
    else if (errno != ENOENT)
        return SystemErrorText(static_cast<uint32_t>(errno));
    const size_t slash = path.rfind('/');
    // "a.db" gives ".", "/a.db" gives "/", and "/x/a.db" gives "/x".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    // AT_EACCESS checks with the effective ids, as open does; the default would use the real ones.
    if (faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0)
        return SystemErrorText(static_cast<uint32_t>(errno));
    return {};
}

RenameOutcome RenameWithoutReplacing(const std::string& from, const std::string& to, std::string* error)
{
    // The kernel checks the target and renames in one step, so a file created meanwhile is not
    // overwritten.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return RenameOutcome::Renamed;
    if (errno == EEXIST)
        return RenameOutcome::TargetExists;
    // A file system without RENAME_NOREPLACE: a hard link fails just the
    // same when the name is taken; one without hard links either (FAT) is
    // left the look before the rename.
    if (errno == EINVAL || errno == ENOSYS) {
        if (link(from.c_str(), to.c_str()) == 0) {
            // After link both names refer to the same file; removing the old one completes the
            // move.
            unlink(from.c_str());
            return RenameOutcome::Renamed;
        }
        if (errno == EEXIST)
            return RenameOutcome::TargetExists;
        if (errno == EPERM || errno == EOPNOTSUPP) {
            if (access(to.c_str(), F_OK) == 0)
                return RenameOutcome::TargetExists;
            if (rename(from.c_str(), to.c_str()) == 0)
                return RenameOutcome::Renamed;
        }
    }
    *error = SystemErrorText(static_cast<uint32_t>(errno));
    return RenameOutcome::Failed;
}
