// What process_meter.exe and vantrel_meter.dll share: the name of the
// shared memory the reading comes back in, and the reading as fields.
#pragma once

#include <cstdio>
#include <string>

#include "ProcessMeter.h"

constexpr unsigned kMeterChannelBytes = 2048;

inline std::wstring MeterChannelName(unsigned long processId)
{
    return L"Local\\VantrelProcessMeter-" + std::to_wstring(processId);
}

// One line of name=value fields, tab-separated, for a script to read.
inline std::string MeterFields(const ProcessMeter& meter)
{
    char line[512];
    std::snprintf(line, sizeof line,
                  "private_kb=%llu\tworking_set_kb=%llu\tgdi=%u\tuser=%u\twindows=%u\tfonts=%u\t"
                  "regions=%u\tbitmaps=%u\tbrushes=%u\tdcs=%u\tmenus=%u\tgui_resources_gdi=%u\t"
                  "gui_resources_user=%u",
                  static_cast<unsigned long long>(meter.privateBytes / 1024),
                  static_cast<unsigned long long>(meter.workingSet / 1024), meter.gdiObjects,
                  meter.userObjects, meter.windows, meter.fonts, meter.regions, meter.bitmaps,
                  meter.brushes, meter.deviceContexts, meter.menus, meter.guiResourcesGdi,
                  meter.guiResourcesUser);
    return line;
}
