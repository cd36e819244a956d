// vantrel_meter.dll: loaded into a running program by process_meter.exe, it
// reads the program's counts from inside (ReadProcessMeter), writes them to
// the shared memory the meter made for that process, and asks to be
// unloaded at once: it leaves nothing running in the program.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "ProcessMeter.h"
#include "ProcessMeterChannel.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason != DLL_PROCESS_ATTACH)
        return TRUE;
    HANDLE mapping = OpenFileMappingW(FILE_MAP_WRITE, FALSE, MeterChannelName(GetCurrentProcessId()).c_str());
    if (!mapping)
        return FALSE;
    if (void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, kMeterChannelBytes)) {
        const ProcessMeter meter = ReadProcessMeter();
        char line[kMeterChannelBytes];
        std::snprintf(line, sizeof line, "%s\n", Describe(meter).c_str());
        std::memcpy(view, line, std::strlen(line) + 1);
        UnmapViewOfFile(view);
    }
    CloseHandle(mapping);
    // Not kept loaded: the reading is done.
    return FALSE;
}
