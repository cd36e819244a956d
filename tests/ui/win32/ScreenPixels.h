// What the screen shows, read back from it (under Wine, the X server's
// pixels), to compare and to look at single points.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vcl/win32/Win32Windows.h"

// Row by row, 32 bits a pixel (0x00RRGGBB).
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> bits;
};

// What the screen shows over `rect`.
Pixels ScreenPixels(const RECT& rect);
// What the screen shows over `window`, its frame too.
Pixels ScreenPixelsOf(HWND window);
// The part of `pixels` from `left`,`top`, `width` by `height`.
Pixels Crop(const Pixels& pixels, int left, int top, int width, int height);
// "same", or where and how the two differ.
std::string Compare(const Pixels& before, const Pixels& after);
