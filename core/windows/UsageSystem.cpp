// Windows's side of usage/UsageSystem.h.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <cstring>
#include <string>

#include "core/table/TableReadLog.h"
#include "core/usage/UsageSystem.h"
#include "core/windows/Utf8Text.h"

namespace {

// FILETIME counts 100 ns from 1601-01-01; Unix time from 1970-01-01.
constexpr int64_t kUnixEpochAsFileTimeMs = 11644473600000LL;

std::optional<std::string> LocalAppDataFolder()
{
    wchar_t* folder = nullptr;
    if (SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &folder) != S_OK || !folder) {
        CoTaskMemFree(folder);
        return std::nullopt;
    }
    std::string utf8 = Utf8Of(folder, wcslen(folder));
    CoTaskMemFree(folder);
    return utf8;
}

// Under Wine the counters are the host kernel's, kept across every start of
// Wine's own "system": the host's boot is the one that counts. Wine shows
// the host's files under \\?\unix\.
std::string WineHostBootIdentity()
{
    const HANDLE file = CreateFileW(L"\\\\?\\unix\\proc\\sys\\kernel\\random\\boot_id", GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    char text[64] = {};
    DWORD length = 0;
    const BOOL read = ReadFile(file, text, sizeof text - 1, &length, nullptr);
    CloseHandle(file);
    if (!read)
        return {};
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == ' '))
        --length;
    return std::string(text, length);
}

bool UnderWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// SYSTEM_TIMEOFDAY_INFORMATION, which winternl.h leaves opaque.
struct TimeOfDayInformation {
    int64_t bootTime;
    int64_t currentTime;
    int64_t timeZoneBias;
    uint32_t timeZoneId;
    uint32_t reserved;
    int64_t bootTimeBias;
    int64_t sleepTimeBias;
};
constexpr ULONG kSystemTimeOfDayInformation = 3;
using NtQuerySystemInformationCall = LONG(WINAPI*)(ULONG, void*, ULONG, ULONG*);

}  // namespace

std::optional<std::string> ProcessEnvironment(const char* name)
{
    const std::wstring wideName = WideOf(name);
    const DWORD needed = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (needed == 0)
        return std::nullopt;
    std::wstring value(needed, L'\0');
    const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), needed);
    if (length == 0 || length >= needed)
        return std::string();
    return Utf8Of(value.data(), length);
}

std::string UsageRecordPath(const EnvironmentLookup& environment, std::string* error)
{
    std::optional<std::string> folder = environment("LOCALAPPDATA");
    if (!folder || folder->empty())
        folder = LocalAppDataFolder();
    if (!folder || folder->empty()) {
        *error = "neither LOCALAPPDATA nor the system names the local application data folder";
        return {};
    }
    if (folder->back() == '\\' || folder->back() == '/')
        folder->pop_back();
    return *folder + "\\Vantrel\\usage.sqlite3";
}

std::string ThisBootIdentity(std::string* error)
{
    if (UnderWine()) {
        const std::string host = WineHostBootIdentity();
        if (!host.empty())
            return host;
    }
    // The boot time the kernel keeps moves with every setting of the wall
    // clock, and the bias beside it by as much: their difference is the
    // boot's own.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    const auto query = ntdll ? reinterpret_cast<NtQuerySystemInformationCall>(
                                   reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQuerySystemInformation")))
                             : nullptr;
    TimeOfDayInformation info{};
    ULONG returned = 0;
    if (!query || query(kSystemTimeOfDayInformation, &info, sizeof info, &returned) < 0 ||
        returned < offsetof(TimeOfDayInformation, timeZoneBias) || info.bootTime == 0) {
        *error = "the system's boot time cannot be read";
        return {};
    }
    const bool hasBias = returned >= offsetof(TimeOfDayInformation, sleepTimeBias);
    return "nt-" + std::to_string(info.bootTime - (hasBias ? info.bootTimeBias : 0));
}

LocalTime SystemLocalTime(int64_t unixMs)
{
    const int64_t fileTime = (unixMs + kUnixEpochAsFileTimeMs) * 10000;
    FILETIME asFileTime{static_cast<DWORD>(fileTime),
                        static_cast<DWORD>(static_cast<uint64_t>(fileTime) >> 32)};
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    if (fileTime < 0 || !FileTimeToSystemTime(&asFileTime, &utc) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
        return LocalTime{};
    LocalTime time;
    time.date = LocalDate{local.wYear, local.wMonth, local.wDay};
    time.hour = local.wHour;
    time.minute = local.wMinute;
    time.second = local.wSecond;
    return time;
}

uint32_t DiskFullErrorCode()
{
    return ERROR_DISK_FULL;
}

std::string WhyNotWritable(const std::string& path)
{
    const DWORD sharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const std::wstring wide = WideOf(path);
    const HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, sharing, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return {};
    }
    const DWORD code = GetLastError();
    // No file yet: whether one can be made there is the folder's to say,
    // and a made one would be left behind; SQLite's own words stand.
    if (code == ERROR_FILE_NOT_FOUND)
        return {};
    return SystemErrorText(code);
}

RenameOutcome RenameWithoutReplacing(const std::string& from, const std::string& to, std::string* error)
{
    // Without MOVEFILE_REPLACE_EXISTING a name that is taken stays its file's.
    if (MoveFileExW(WideOf(from).c_str(), WideOf(to).c_str(), 0))
        return RenameOutcome::Renamed;
    const DWORD code = GetLastError();
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS)
        return RenameOutcome::TargetExists;
    *error = SystemErrorText(code);
    return RenameOutcome::Failed;
}
