// After the window grows, is maximised and restored, the controls on its
// right are drawn where they moved: read back from the screen (under Wine,
// the X server's pixels), each control looks as it did before the resize,
// at the place the screen shows the window.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "NativeTestSupport.h"
#include "ScreenPixels.h"
#include "ScriptedTables.h"
#include "WindowProbes.h"
#include "WindowTestSupport.h"
#include "vcl/win32/Win32Windows.h"

namespace {

size_t Colours(const Pixels& pixels)
{
    std::set<uint32_t> colours;
    for (uint32_t pixel : pixels.bits)
        colours.insert(pixel & 0xFFFFFF);
    return colours.size();
}

// How far from where Windows puts the window the screen shows it. Under
// Wine without a window manager a maximised window's frame lies off the
// screen (at -4,-4), and Wine 10's X window is kept on the screen instead,
// 4 pixels right and down. Found, within 8 pixels, as the shift at which the
// corner of the tab row, which never moves in the window, looks as before.
constexpr int kMostShift = 8;

// The part of the screen within `rect`.
RECT OnScreen(const RECT& rect)
{
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT seen{};
    IntersectRect(&seen, &rect, &screen);
    return seen;
}

bool FindShift(HWND corner, const Pixels& cornerBefore, POINT* shift)
{
    RECT placed{};
    GetWindowRect(corner, &placed);
    RECT around{placed.left, placed.top, placed.left + cornerBefore.width, placed.top + cornerBefore.height};
    InflateRect(&around, kMostShift, kMostShift);
    around = OnScreen(around);
    const Pixels seen = ScreenPixels(around);
    for (int dy = -kMostShift; dy <= kMostShift; ++dy) {
        for (int dx = -kMostShift; dx <= kMostShift; ++dx) {
            const int left = placed.left + dx - around.left;
            const int top = placed.top + dy - around.top;
            if (left < 0 || top < 0 || left + cornerBefore.width > seen.width ||
                top + cornerBefore.height > seen.height)
                continue;
            if (Compare(cornerBefore, Crop(seen, left, top, cornerBefore.width, cornerBefore.height)) ==
                "same") {
                *shift = {dx, dy};
                return true;
            }
        }
    }
    return false;
}

// The control compared with its look before, at its place shifted by
// `shift`; only what lies on the screen, which must be most of it.
std::string CompareShifted(const Pixels& before, HWND control, POINT shift)
{
    RECT placed{};
    GetWindowRect(control, &placed);
    OffsetRect(&placed, shift.x, shift.y);
    const RECT seen = OnScreen(placed);
    const int width = seen.right - seen.left;
    const int height = seen.bottom - seen.top;
    if (width * 4 < before.width * 3 || height * 4 < before.height * 3)
        return "only " + std::to_string(width) + "x" + std::to_string(height) + " of it on the screen";
    return Compare(Crop(before, seen.left - placed.left, seen.top - placed.top, width, height),
                   ScreenPixels(seen));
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
    // The corner of the tab row: the first tab's left end and the frame.
    HWND tabRow = Native(*form->PageControl1);
    RECT corner{};
    GetWindowRect(tabRow, &corner);
    corner.right = corner.left + 48;
    corner.bottom = corner.top + 16;
    const Pixels cornerBefore = ScreenPixels(corner);
    ASSERT_GE(Colours(cornerBefore), 3u) << "the tab row is not drawn even before the resize";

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
        // carries out a maximise a while later: wait for the window to look
        // as before. A control left blank stays blank, however long we wait.
        POINT shift{};
        std::vector<std::string> looks;
        WaitUntil(
            [&] {
                looks.assign(controls.size(), "the tab row's corner is nowhere near its place");
                if (!FindShift(tabRow, cornerBefore, &shift))
                    return false;
                bool same = true;
                for (size_t i = 0; i < controls.size(); ++i) {
                    looks[i] = CompareShifted(before[i], controls[i].second, shift);
                    same = same && looks[i] == "same";
                }
                return same;
            },
            3000);
        RECT now{};
        GetWindowRect(Native(*form->Button2), &now);
        EXPECT_NE(now.left, was.left) << resize.name << ": Close did not move, the test shows nothing";
        if (shift.x != 0 || shift.y != 0)
            std::printf("%s: the screen shows the window %ld,%ld from its place\n", resize.name, shift.x,
                        shift.y);
        for (size_t i = 0; i < controls.size(); ++i)
            EXPECT_EQ(looks[i], "same") << controls[i].first << " after the window was " << resize.name;
    }
}

}  // namespace
