/*
 * Measures the calling process from inside and formats the result as one line. ReadProcessMeter
 * counts windows by enumeration and takes the GDI and USER totals from GetGuiResources, probing
 * handle values one by one where a total comes back as zero. Functions that may be absent are
 * looked up at run time, and a missing one leaves the fields it would fill at zero. Describe only
 * formats a finished reading and queries nothing.
 */
#include "ProcessMeter.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>

namespace {

// VM_COUNTERS_EX as NtQueryInformationProcess fills it for ProcessVmCounters.
struct VmCountersEx {
    // The query writes into this struct by offset, so the order and types of the members must stay
    // as they are, including those never read here.
    SIZE_T PeakVirtualSize;
    SIZE_T VirtualSize;
    ULONG PageFaultCount;
    SIZE_T PeakWorkingSetSize;
    SIZE_T WorkingSetSize;
    SIZE_T QuotaPeakPagedPoolUsage;
    SIZE_T QuotaPagedPoolUsage;
    SIZE_T QuotaPeakNonPagedPoolUsage;
    SIZE_T QuotaNonPagedPoolUsage;
    SIZE_T PagefileUsage;
    SIZE_T PeakPagefileUsage;
    SIZE_T PrivateUsage;
};

constexpr ULONG kProcessVmCounters = 3;
using QueryProcessFunction = LONG(WINAPI*)(HANDLE, ULONG, PVOID, ULONG, PULONG);

// GetGuiResources is in user32; asked for by name, as a program that may
// run where it is missing would.
using GuiResourcesFunction = DWORD(WINAPI*)(HANDLE, DWORD);
constexpr DWORD kGrGdiObjects = 0;
constexpr DWORD kGrUserObjects = 1;

template <class Function>
Function Lookup(const wchar_t* module, const char* name)
{
    // GetModuleHandleW neither loads the module nor holds a reference to it, so a DLL the process
    // hasn't loaded gives a null function.
    HMODULE handle = GetModuleHandleW(module);
    return handle ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(handle, name)))
                  : nullptr;
}

void ReadMemory(ProcessMeter& meter)
{
    static const auto query = Lookup<QueryProcessFunction>(L"ntdll.dll", "NtQueryInformationProcess");
    if (!query)
        return;
    VmCountersEx counters{};
    ULONG written = 0;
    // Zero is STATUS_SUCCESS; on any other status both memory fields keep their 0.
    if (query(GetCurrentProcess(), kProcessVmCounters, &counters, sizeof counters, &written) == 0) {
        meter.privateBytes = counters.PrivateUsage;
        meter.workingSet = counters.WorkingSetSize;
    }
}

// Travels through the enumeration callbacks as their LPARAM: the process to match and the running
// total.
struct WindowCount {
    DWORD process;
    uint32_t windows;
};

BOOL CALLBACK CountChild(HWND, LPARAM data)
{
    // No check of the process here: a child counts along with the top-level window it sits in.
    ++reinterpret_cast<WindowCount*>(data)->windows;
    return TRUE;
}

BOOL CALLBACK CountTopLevel(HWND window, LPARAM data)
{
    auto& count = *reinterpret_cast<WindowCount*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // TRUE carries on with the next window; FALSE would end the enumeration at the first window of
    // another program.
    if (process != count.process)
        return TRUE;
    ++count.windows;
    // Every window inside it, at any depth.
    EnumChildWindows(window, CountChild, data);
    return TRUE;
}

uint32_t CountWindows()
{
    WindowCount count{GetCurrentProcessId(), 0};
    EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&count));
    return count.windows;
}

void ScanGdiHandles(ProcessMeter& meter)
{
    for (uintptr_t value = 1; value <= 0xFFFF; ++value) {
        // GetObjectType answers 0 for a value that is no live GDI object, so each other answer is
        // one object.
        const DWORD type = GetObjectType(reinterpret_cast<HGDIOBJ>(value));
        if (type == 0)
            continue;
        ++meter.gdiObjects;
        switch (type) {
        case OBJ_FONT:
            ++meter.fonts;
            break;
        case OBJ_REGION:
            ++meter.regions;
            break;
        case OBJ_BITMAP:
            ++meter.bitmaps;
            break;
        case OBJ_BRUSH:
            ++meter.brushes;
            break;
        case OBJ_DC:
        case OBJ_MEMDC:
        case OBJ_ENHMETADC:
        case OBJ_METADC:
            ++meter.deviceContexts;
            break;
        // Other types, such as pens and palettes, count only in gdiObjects, so the figures by type
        // may add up to less than the total.
        default:
            break;
        }
    }
}

uint32_t CountMenus()
{
    uint32_t menus = 0;
    for (uintptr_t value = 1; value <= 0xFFFF; ++value) {
        if (IsMenu(reinterpret_cast<HMENU>(value)))
            ++menus;
    }
    return menus;
}

}  // namespace

ProcessMeter ReadProcessMeter()
{
    ProcessMeter meter;
    meter.windows = CountWindows();
    // Looked up on the first reading and kept, even when the result is null.
    static const auto guiResources = Lookup<GuiResourcesFunction>(L"user32.dll", "GetGuiResources");
    if (guiResources) {
        meter.guiResourcesGdi = guiResources(GetCurrentProcess(), kGrGdiObjects);
        meter.guiResourcesUser = guiResources(GetCurrentProcess(), kGrUserObjects);
    }
    // Zero is taken as no answer, whether the function is missing, is a stub or found nothing.
    if (meter.guiResourcesGdi != 0)
        meter.gdiObjects = meter.guiResourcesGdi;
    else
        ScanGdiHandles(meter);
    if (meter.guiResourcesUser != 0) {
        meter.userObjects = meter.guiResourcesUser;
    } else {
        // Menus are counted only on this path; where GetGuiResources gave a USER total, the field
        // stays 0.
        meter.menus = CountMenus();
        // Needs the window count taken at the top: 26 windows and 4 menus give 30.
        meter.userObjects = meter.windows + meter.menus;
    }
    // Last: under Wine the scans above are the first to touch every page
    // of Wine's GDI handle table (1.5 MB) and its table of USER handles
    // (256 kB), which count as private bytes from then on. Read first,
    // the first reading of a process would leave them out and the next
    // one show them as growth.
    ReadMemory(meter);
    return meter;
}

std::string Describe(const ProcessMeter& meter)
{
    char line[512];
    // Sizes are cut to whole kilobytes, so 2047 bytes print as 1. Scripts find the fields by these
    // names.
    std::snprintf(line, sizeof line,
                  "private_kb=%llu\tworking_set_kb=%llu\tgdi=%u\tuser=%u\twindows=%u\tfonts=%u\t"
                  "regions=%u\tbitmaps=%u\tbrushes=%u\tdcs=%u\tmenus=%u\tgui_resources_gdi=%u\t"
                  "gui_resources_user=%u",
                  static_cast<unsigned long long>(meter.privateBytes / 1024),
                  static_cast<unsigned long long>(meter.workingSet / 1024), meter.gdiObjects,
                  meter.userObjects, meter.windows, meter.fonts, meter.regions, meter.bitmaps, meter.brushes,
                  meter.deviceContexts, meter.menus, meter.guiResourcesGdi, meter.guiResourcesUser);
    return line;
}
