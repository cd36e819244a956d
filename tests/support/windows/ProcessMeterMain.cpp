// Reads the counts of a running program from inside it, without changing
// the program: loads vantrel_meter.dll (beside this program) into it with a
// thread of its own, which reads and unloads the library again.
//
//   process_meter CAPTION [OTHER]
//                           the program whose top-level window has this
//                           caption; with OTHER, the one of them that shows
//                           no top-level window captioned OTHER (two
//                           programs alike, one with a second window open)
//
// Prints the reading as name=value fields on one line (ProcessMeter.h).
// Exit code 0 on success, 1 when the window or the reading is not there,
// 2 on wrong use.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ProcessMeterChannel.h"

namespace {

std::wstring LibraryPath()
{
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring library(path, length);
    library.resize(library.find_last_of(L"\\/") + 1);
    return library + L"vantrel_meter.dll";
}

int Fail(const char* what)
{
    std::fprintf(stderr, "process_meter: %s (error %lu)\n", what, GetLastError());
    return 1;
}

DWORD ProcessOf(HWND window)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    return processId;
}

// The processes showing a top-level window of this caption, in z-order.
std::vector<DWORD> ProcessesShowing(const char* caption)
{
    std::vector<DWORD> processes;
    for (HWND window = FindWindowExA(nullptr, nullptr, nullptr, caption); window;
         window = FindWindowExA(nullptr, window, nullptr, caption))
        processes.push_back(ProcessOf(window));
    return processes;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: process_meter CAPTION [OTHER]\n");
        return 2;
    }
    const std::vector<DWORD> others = argc == 3 ? ProcessesShowing(argv[2]) : std::vector<DWORD>{};
    DWORD processId = 0;
    for (DWORD candidate : ProcessesShowing(argv[1])) {
        if (std::find(others.begin(), others.end(), candidate) == others.end()) {
            processId = candidate;
            break;
        }
    }
    if (processId == 0)
        return Fail("no window with that caption");

    HANDLE channel = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kMeterChannelBytes,
                                        MeterChannelName(processId).c_str());
    if (!channel)
        return Fail("cannot make the shared memory");
    auto* reading = static_cast<char*>(MapViewOfFile(channel, FILE_MAP_READ, 0, 0, kMeterChannelBytes));
    if (!reading)
        return Fail("cannot map the shared memory");

    HANDLE process = OpenProcess(PROCESS_CREATE_THREAD | PROCESS_VM_OPERATION | PROCESS_VM_WRITE |
                                     PROCESS_QUERY_INFORMATION | SYNCHRONIZE,
                                 FALSE, processId);
    if (!process)
        return Fail("cannot open the program");
    const std::wstring library = LibraryPath();
    const SIZE_T bytes = (library.size() + 1) * sizeof(wchar_t);
    void* remotePath = VirtualAllocEx(process, nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!remotePath || !WriteProcessMemory(process, remotePath, library.c_str(), bytes, nullptr))
        return Fail("cannot hand the library's path to the program");
    // kernel32 is at the same address in every process of the prefix.
    auto* loadLibrary = reinterpret_cast<LPTHREAD_START_ROUTINE>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "LoadLibraryW")));
    HANDLE thread = CreateRemoteThread(process, nullptr, 0, loadLibrary, remotePath, 0, nullptr);
    if (!thread)
        return Fail("cannot start the reading thread in the program");
    const DWORD waited = WaitForSingleObject(thread, 30000);
    CloseHandle(thread);
    if (waited != WAIT_OBJECT_0)
        return Fail("the reading did not finish within 30 s");
    VirtualFreeEx(process, remotePath, 0, MEM_RELEASE);
    CloseHandle(process);

    if (reading[0] == '\0')
        return Fail("the library wrote no reading");
    std::fwrite(reading, 1, strnlen(reading, kMeterChannelBytes), stdout);
    UnmapViewOfFile(reading);
    CloseHandle(channel);
    return 0;
}
