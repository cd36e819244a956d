// What the usage record asks of the system it runs on; this platform's
// folder (core/linux/, core/windows/) supplies it. None of it creates or
// writes a file.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/usage/LocalDate.h"

// Looks a variable up in the process's environment, UTF-8.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// The process's own environment.
std::optional<std::string> ProcessEnvironment(const char* name);

// Where the record is kept, UTF-8: Linux
// $XDG_DATA_HOME/vantrel/usage.sqlite3 (XDG_DATA_HOME absent, empty or not
// absolute: ~/.local/share); Windows %LOCALAPPDATA%\Vantrel\usage.sqlite3.
// Empty, with *error set, when the system names no such folder.
std::string UsageRecordPath(const EnvironmentLookup& environment, std::string* error);

// What tells this boot of the machine from every other, the same for every
// process of the boot however the wall clock is set: Linux the kernel's
// boot_id. Empty, with *error set, when it cannot be told.
std::string ThisBootIdentity(std::string* error);

// What the machine's clock shows at `unixMs` in the time zone in force now.
LocalTime SystemLocalTime(int64_t unixMs);

// The system's error code for a full disk, for SystemErrorText
// (table/TableReadLog.h): SQLite says "full" without the system's code.
uint32_t DiskFullErrorCode();

// Why the file at `path` (or, while there is none, its folder) cannot be
// written, in the system's words ("Permission denied", "Read-only file
// system"); empty when it can, or the system cannot tell without making a
// file. Changes nothing.
std::string WhyNotWritable(const std::string& path);

// Renames `from` to `to` unless `to` exists: of two processes that make a
// record at once, one keeps its own and the other finds it; a file moved
// aside never takes the place of another. *error gets the system's text
// when it failed.
enum class RenameOutcome { Renamed, TargetExists, Failed };
RenameOutcome RenameWithoutReplacing(const std::string& from, const std::string& to, std::string* error);
