// What process_meter.exe and vantrel_meter.dll share: the name of the
// shared memory the reading comes back in.
#pragma once

#include <string>

constexpr unsigned kMeterChannelBytes = 2048;

inline std::wstring MeterChannelName(unsigned long processId)
{
    return L"Local\\VantrelProcessMeter-" + std::to_wstring(processId);
}
