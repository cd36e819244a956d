/*
 * Copies a screen rectangle into memory as rows of 32-bit pixels, cuts parts out of such copies
 * and describes how two of them differ. Only the reading touches the screen; cropping and
 * comparing work on the copies. Throughout, the pixel at x,y has the index y * width + x.
 */
#include "ScreenPixels.h"

#include <algorithm>

Pixels ScreenPixels(const RECT& rect)
{
    Pixels pixels;
    pixels.width = rect.right - rect.left;
    pixels.height = rect.bottom - rect.top;
    if (pixels.width <= 0 || pixels.height <= 0)
        return pixels;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = pixels.width;
    info.bmiHeader.biHeight = -pixels.height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, pixels.width, pixels.height, screen, rect.left, rect.top, SRCCOPY);
        // GDI may batch the blit, so it is flushed before the bitmap's memory is read directly.
        GdiFlush();
        const auto* first = static_cast<const uint32_t*>(bits);
        // Rows of 32-bit pixels need no padding, so the bitmap is one unbroken run; it is copied
        // out before DeleteObject frees it.
        pixels.bits.assign(first, first + pixels.width * pixels.height);
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

Pixels ScreenPixelsOf(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return ScreenPixels(rect);
}

// The part must lie wholly inside `pixels`; callers clip it first.
Pixels Crop(const Pixels& pixels, int left, int top, int width, int height)
{
    Pixels part{width, height, {}};
    for (int y = top; y < top + height; ++y) {
        const auto row = pixels.bits.begin() + y * pixels.width;
        part.bits.insert(part.bits.end(), row + left, row + left + width);
    }
    return part;
}

std::string Compare(const Pixels& before, const Pixels& after)
{
    if (before.width != after.width || before.height != after.height)
        return "size " + std::to_string(after.width) + "x" + std::to_string(after.height) + ", was " +
               std::to_string(before.width) + "x" + std::to_string(before.height);
    size_t differ = 0;
    size_t first = before.bits.size();
    for (size_t i = 0; i < before.bits.size(); ++i) {
        // The top byte is masked out because it holds no colour.
        if ((before.bits[i] & 0xFFFFFF) != (after.bits[i] & 0xFFFFFF)) {
            ++differ;
            first = std::min(first, i);
        }
    }
    if (differ == 0)
        return "same";
    const int width = before.width;
    size_t white = 0;
    for (uint32_t pixel : after.bits)
        white += (pixel & 0xFFFFFF) == 0xFFFFFF;
    // The index turns back into a point: with width 48, index 100 is reported as 4,2.
    return std::to_string(differ) + " of " + std::to_string(before.bits.size()) +
           " pixels differ, the first at " + std::to_string(first % width) + "," +
           std::to_string(first / width) + "; " + std::to_string(white) + " white now";
}
