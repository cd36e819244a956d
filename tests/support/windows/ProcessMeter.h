// The counts a Win32 program leaks into when it leaks: its private bytes,
// its live GDI objects, its USER objects and its windows. Read from inside
// the process (the window soak, and the meter library injected into the
// running program by the bench).
//
// Under Wine 8 the usual meters are stubs: GetGuiResources answers 0 and
// GetProcessMemoryInfo a PrivateUsage of 0. So:
// - private bytes come from NtQueryInformationProcess(ProcessVmCounters),
//   which Wine fills from the kernel's figures of the process (its
//   anonymous resident memory and swap), as Windows fills them itself;
// - GDI objects are GetGuiResources' where it answers, else counted by
//   asking GetObjectType of every handle value 1 to 0xFFFF (Wine's GDI
//   handle table is indexed by the low word; Windows' handles carry more
//   bits and the count there comes from GetGuiResources);
// - USER objects are GetGuiResources' where it answers, else the windows
//   and menus of the process, found by enumeration and by asking IsMenu
//   of every handle value (icons and cursors are not counted then);
// - windows are counted by enumeration: every top-level window of the
//   process and every window inside one.
#pragma once

#include <cstdint>
#include <string>

struct ProcessMeter {
    uint64_t privateBytes = 0;
    uint64_t workingSet = 0;
    uint32_t gdiObjects = 0;
    uint32_t userObjects = 0;
    uint32_t windows = 0;
    // The GDI objects by type, from the handle scan (0 where GetGuiResources
    // answered and no scan was made).
    uint32_t fonts = 0;
    uint32_t regions = 0;
    uint32_t bitmaps = 0;
    uint32_t brushes = 0;
    uint32_t deviceContexts = 0;
    uint32_t menus = 0;
    // What GetGuiResources itself said: 0 where it is a stub.
    uint32_t guiResourcesGdi = 0;
    uint32_t guiResourcesUser = 0;
};

// Reads every count of the calling process.
ProcessMeter ReadProcessMeter();

// One line of name=value fields, tab-separated, for people and scripts:
// "private_kb=8164	working_set_kb=25644	gdi=151	user=30	windows=26	fonts=12 ...";
// gui_resources_gdi and gui_resources_user are what GetGuiResources said.
std::string Describe(const ProcessMeter& meter);
