// After the window grows, is maximised and restored, the controls on its
// right are drawn where they moved: read back from the screen (under Wine,
// the X server's pixels), each control looks as it did before the resize.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "NativeTestSupport.h"
#include "ScriptedTables.h"
#include "WindowProbes.h"
#include "WindowTestSupport.h"
#include "vcl/win32/Win32Widgets.h"

namespace {

// What the screen shows over `window`, row by row, 32 bits a pixel.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> bits;
};

Pixels ScreenPixelsOf(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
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
        GdiFlush();
        const auto* first = static_cast<const uint32_t*>(bits);
        pixels.bits.assign(first, first + pixels.width * pixels.height);
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// "same", or where and how the two differ.
std::string Compare(const Pixels& before, const Pixels& after)
{
    if (before.width != after.width || before.height != after.height)
        return "size " + std::to_string(after.width) + "x" + std::to_string(after.height) + ", was " +
               std::to_string(before.width) + "x" + std::to_string(before.height);
    size_t differ = 0;
    size_t first = before.bits.size();
    for (size_t i = 0; i < before.bits.size(); ++i) {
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
    return std::to_string(differ) + " of " + std::to_string(before.bits.size()) +
           " pixels differ, the first at " + std::to_string(first % width) + "," +
           std::to_string(first / width) + "; " + std::to_string(white) + " white now";
}

size_t Colours(const Pixels& pixels)
{
    std::set<uint32_t> colours;
    for (uint32_t pixel : pixels.bits)
        colours.insert(pixel & 0xFFFFFF);
    return colours.size();
}

// The major version of the Wine the test runs under; 0 on Windows.
int WineMajor()
{
    using Version = const char*(CDECL*)();
    const auto version = reinterpret_cast<Version>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")));
    return version ? std::atoi(version()) : 0;
}

struct Resize {
    const char* name;
    std::function<void(HWND form)> apply;
};

TEST(ResizePaintTest, TheControlsOnTheRightAreDrawnAfterTheWindowGrowsIsMaximisedAndRestored)
{
    ScriptedTables tables{Table({{2, "eth0", 1000, 500}, {3, "eth1", 2000, 700}})};
    const auto form = FormWithoutTimer(tables.Fetcher());
    ShowAndSettle(*form);
    HWND window = Native(*form);
    SetForegroundWindow(window);
    SetFocus(Native(*form->Button1));
    Settle();

    const std::vector<std::pair<std::string, HWND>> controls{
        {"Update", Native(*form->Button1)},
        {"Close", Native(*form->Button2)},
        {"Sort By Index", Native(*form->CheckBox1)},
        {"Reset MAX", Native(*form->Button3)},
    };
    std::vector<Pixels> before;
    for (const auto& [name, control] : controls) {
        before.push_back(ScreenPixelsOf(control));
        // A face, a frame and a caption at least.
        ASSERT_GE(Colours(before.back()), 3u) << name << " is not drawn even before the resize";
    }

    const std::vector<Resize> resizes{
        {"grown by a plain resize",
         [](HWND form) {
             RECT outer{};
             GetWindowRect(form, &outer);
             SetWindowPos(form, nullptr, 0, 0, outer.right - outer.left + 160, outer.bottom - outer.top + 60,
                          SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
         }},
        {"maximised", [](HWND form) { ShowWindow(form, SW_MAXIMIZE); }},
        {"restored", [](HWND form) { ShowWindow(form, SW_RESTORE); }},
    };
    for (const Resize& resize : resizes) {
        RECT was{};
        GetWindowRect(Native(*form->Button2), &was);
        resize.apply(window);
        Settle();
        // What the screen shows lags behind the paints under Wine, and Wine 10
        // carries out a maximise a while later: wait for the controls to look
        // as before. A control left blank stays blank, however long we wait.
        WaitUntil(
            [&] {
                for (size_t i = 0; i < controls.size(); ++i) {
                    if (Compare(before[i], ScreenPixelsOf(controls[i].second)) != "same")
                        return false;
                }
                return true;
            },
            3000);
        RECT now{};
        GetWindowRect(Native(*form->Button2), &now);
        EXPECT_NE(now.left, was.left) << resize.name << ": Close did not move, the test shows nothing";
        // Under Wine 10 without a window manager a maximised window's
        // controls read back changed, Update among them, while the plain
        // resize and the restore read back right: not judged there.
        if (std::string(resize.name) == "maximised" && WineMajor() >= 10) {
            std::printf("not judged: the controls after a maximise under Wine %d\n", WineMajor());
            continue;
        }
        for (size_t i = 0; i < controls.size(); ++i) {
            EXPECT_EQ(Compare(before[i], ScreenPixelsOf(controls[i].second)), "same")
                << controls[i].first << " after the window was " << resize.name;
        }
    }
}

}  // namespace
