// The traffic graph window on the real window over scripted tables and a
// scripted clock, opened as a person opens it, from a list's menu: it is
// titled "Vantrel Traffic Graph", shows the interface of the page it was
// opened on, comes in front again when chosen again, and Escape closes it,
// leaving the main window, which looks the same with the graph open. Its
// two lines are on the screen where the graph's geometry puts them.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "NativeTestSupport.h"
#include "PopupMenuWatch.h"
#include "RealInput.h"
#include "ScriptedTables.h"
#include "ScreenPixels.h"
#include "WindowText.h"
#include "core/graph/TrafficGraph.h"
#include "core/history/TrafficHistory.h"
#include "ui/TrafficGraphForm.h"

namespace {

const char kGraphTitle[] = "Vantrel Traffic Graph";

class GraphWindowTest : public ::testing::Test {
protected:
    // The first read happens as the window is made, at 0 ms.
    void Start(const IfTableSnapshot& first)
    {
        tables.Queue(first);
        form = std::make_unique<TForm1>(tables.Fetcher(), tables.Counters([this] { return nowMs; }));
        form->Timer1->Enabled = false;
        ShowAndSettle(*form);
    }

    // The next read, `afterMs` later, as a press of "Update".
    void Read(const IfTableSnapshot& table, int64_t afterMs)
    {
        tables.Queue(table);
        nowMs += afterMs;
        form->Button1->Click();
    }

    HWND ShowPage(int page)
    {
        form->PageControl1->ActivePage = &Sheet(*form, page);
        Settle();
        return Native(PageList(*form, page));
    }

    // "Traffic Graph..." chosen from the menu of page `page`'s list.
    TTrafficGraphForm& OpenGraph(int page)
    {
        HWND list = ShowPage(page);
        const PopupMenuWatch watch(ClickItem(3));
        AskForMenu(*form, list, Opening::MenuKey, {});
        EXPECT_EQ(watch.seen().size(), 1u) << "the menu did not open once";
        const bool shown = WaitUntil(
            [this] { return form->TrafficGraphForm && IsWindowVisible(Native(*form->TrafficGraphForm)); },
            5000);
        if (!shown)
            throw std::runtime_error("the traffic graph did not open");
        Settle();
        return *form->TrafficGraphForm;
    }

    HWND Main() const { return Native(*form); }

    ScriptedTables tables;
    int64_t nowMs = 0;
    std::unique_ptr<TForm1> form;
};

bool InFront(HWND window)
{
    return WaitUntil([window] { return GetForegroundWindow() == window; }, 2000);
}

TEST_F(GraphWindowTest, ItOpensOnThePagesInterfaceComesInFrontAgainAndEscapeClosesIt)
{
    Start(Table({{2, "eth0", 0, 0}, {3, "wlan0", 0, 0}, {7, "lo", 0, 0}}));
    struct Case {
        int page;
        const char* shown;
    };
    const Case cases[] = {{2, "wlan0"}, {9, "eth0"}, {3, "lo"}, {1, "eth0"}};
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(Sheet(*form, test.page).Caption));
        TTrafficGraphForm& graph = OpenGraph(test.page);
        HWND window = Native(graph);
        EXPECT_EQ(TextOf(window), kGraphTitle);
        EXPECT_TRUE(InFront(window));
        EXPECT_EQ(TextOf(Native(*graph.ComboBox1)), test.shown);
    }
    // Chosen again while it is open behind the main window: the same window
    // comes in front, on the new page's interface.
    TTrafficGraphForm* first = form->TrafficGraphForm;
    SetForegroundWindow(Main());
    ASSERT_TRUE(InFront(Main()));
    TTrafficGraphForm& again = OpenGraph(2);
    EXPECT_EQ(&again, first);
    EXPECT_TRUE(InFront(Native(again)));
    EXPECT_EQ(TextOf(Native(*again.ComboBox1)), "wlan0");

    Press({VK_ESCAPE, {}});
    EXPECT_FALSE(IsWindowVisible(Native(again))) << "Escape left the graph open";
    EXPECT_TRUE(form->Showing());
    EXPECT_TRUE(IsWindowVisible(Main()));
}

// The main window's client area as the screen shows it, its list having
// the focus.
Pixels MainClient(const TForm1& form, HWND focus)
{
    FocusOn(form, focus);
    Settle();
    HWND main = Native(form);
    RECT client{};
    GetClientRect(main, &client);
    MapWindowPoints(main, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
    return ScreenPixels(client);
}

TEST_F(GraphWindowTest, TheMainWindowLooksTheSameWithTheGraphOpen)
{
    Start(Table({{2, "eth0", 1000, 2000}, {3, "wlan0", 5, 6}}));
    Read(Table({{2, "eth0", 5000, 2500}, {3, "wlan0", 50, 60}}), 1000);
    HWND list = ShowPage(1);
    const Pixels before = MainClient(*form, list);
    TTrafficGraphForm& graph = OpenGraph(1);
    // Out of the main window's way, in the screen's far corner.
    SetWindowPos(Native(graph), nullptr, GetSystemMetrics(SM_CXSCREEN) - 60,
                 GetSystemMetrics(SM_CYSCREEN) - 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Settle();
    const Pixels after = MainClient(*form, list);
    EXPECT_TRUE(IsWindowVisible(Native(graph)));
    EXPECT_EQ(Compare(before, after), "same");
}

// A text's size in 96-dpi pixels in the font the graph's controls use.
TextMeasure MeasureIn(HWND control)
{
    return [control](const std::string& text) {
        HDC dc = GetDC(control);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
        SIZE size{};
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
        SelectObject(dc, old);
        ReleaseDC(control, dc);
        const UINT dpi = Win32WindowDpi(control);
        return TextSize{Win32Unscale(size.cx, dpi), Win32Unscale(size.cy, dpi)};
    };
}

uint32_t OnScreen(TColor color)
{
    return (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
}

// Whether `color` is within 2 pixels of `x`,`y`.
bool Near(const Pixels& pixels, int x, int y, uint32_t color)
{
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const int px = x + dx;
            const int py = y + dy;
            if (px >= 0 && py >= 0 && px < pixels.width && py < pixels.height &&
                (pixels.bits[static_cast<size_t>(py * pixels.width + px)] & 0xFFFFFF) == color)
                return true;
        }
    }
    return false;
}

// The width of each part of `box` that a paint draws, while it lives.
class PaintWatch {
public:
    explicit PaintWatch(HWND box) : box_(box)
    {
        SetWindowSubclass(box_, Watch, 1, reinterpret_cast<DWORD_PTR>(this));
    }
    ~PaintWatch() { RemoveWindowSubclass(box_, Watch, 1); }
    PaintWatch(const PaintWatch&) = delete;
    PaintWatch& operator=(const PaintWatch&) = delete;
    std::vector<int> widths;

private:
    static LRESULT CALLBACK Watch(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                  DWORD_PTR self)
    {
        RECT update{};
        if (message == WM_PAINT && GetUpdateRect(window, &update, FALSE))
            reinterpret_cast<PaintWatch*>(self)->widths.push_back(update.right - update.left);
        return DefSubclassProc(window, message, wParam, lParam);
    }
    HWND box_;
};

TEST_F(GraphWindowTest, AsTimeGoesOnThePlotShowsWhatAWholePaintDraws)
{
    // The scale holds, so each refresh moves the plot and paints its new
    // columns only.
    SwayingTraffic traffic;
    Start(traffic.Next());
    TTrafficGraphForm& graph = OpenGraph(1);
    for (int second = 1; second <= 40; ++second)
        Read(traffic.Next(), 1000);
    HWND box = Native(*graph.PaintBox1);
    {
        PaintWatch watch(box);
        for (int second = 41; second <= 55; ++second) {
            Read(traffic.Next(), 1000);
            Settle();
        }
        // A few columns each; at 144 dpi a move of one column, not a whole
        // number of screen pixels, paints the plot instead.
        ASSERT_FALSE(watch.widths.empty());
        const auto narrow = std::count_if(watch.widths.begin(), watch.widths.end(), [box](int width) {
            return width < Win32Scale(12, Win32WindowDpi(box));
        });
        EXPECT_GE(narrow * 3, static_cast<long>(watch.widths.size()) * 2)
            << narrow << " of " << watch.widths.size();
    }
    const Pixels moved = ScreenPixelsOf(box);
    InvalidateRect(box, nullptr, FALSE);
    UpdateWindow(box);
    Settle();
    EXPECT_EQ(Compare(moved, ScreenPixelsOf(box)), "same");
}

// Ten interfaces and the one shown going away and coming back, by keys:
// Down through the drop-down to the tenth, the "gone" lines in the
// window's own controls, and "Update" pressed again and again with Space
// without a spike.
TEST_F(GraphWindowTest, APersonFollowsTheTenthInterfaceThroughItsAbsenceAndManyUpdates)
{
    TenInterfacesTraffic traffic(tables);
    Start(TableOf(8));
    TTrafficGraphForm& graph = OpenGraph(1);
    HWND combo = Native(*graph.ComboBox1);
    ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 10);
    FocusOn(graph, combo);
    for (int item = 1; item < 10; ++item)
        Press({VK_DOWN, {}});
    Settle();
    EXPECT_EQ(TextOf(combo), "veth9");

    const auto read = [&](bool present) {
        traffic.Advance(1000, present);
        Read(TableOf(8), 1000);
    };
    for (int second = 0; second < 4; ++second)
        read(true);
    for (int second = 0; second < 3; ++second)
        read(false);
    Settle();
    EXPECT_EQ(TextOf(Native(*graph.Label1)), "Received: gone, average 1.00 MB/s, peak 1.00 MB/s");
    EXPECT_EQ(TextOf(combo), "veth9");

    traffic.MakeAgain();
    read(true);
    read(true);
    Settle();
    EXPECT_EQ(TextOf(Native(*graph.Label1)), "Received: now 1.00 MB/s, average 1.00 MB/s, peak 1.00 MB/s");

    FocusOn(*form, Native(*form->Button1));
    const size_t readsBefore = tables.Reads();
    for (int press = 0; press < 300; ++press) {
        traffic.Advance(5);
        nowMs += 5;
        Press({VK_SPACE, {}});
    }
    Settle();
    EXPECT_EQ(tables.Reads(), readsBefore + 300) << "each press a refresh";
    EXPECT_EQ(TextOf(Native(*graph.Label1)), "Received: now 1.00 MB/s, average 1.00 MB/s, peak 1.00 MB/s");
}

TEST_F(GraphWindowTest, TheTwoLinesAreOnTheScreenWhereTheGeometrySays)
{
    // The same reads, recorded on their own, give the geometry to expect:
    // received rising by 10 kB/s each second, sent a steady 400 B/s.
    TTrafficHistory expected;
    CounterTable counters;
    Start(Table({{2, "eth0", 0, 0}}));
    TTrafficGraphForm& graph = OpenGraph(1);
    FillCounters(Table({{2, "eth0", 0, 0}}), nowMs, counters);
    expected.Record(counters);
    uint32_t in = 0;
    uint32_t out = 0;
    for (uint32_t second = 1; second <= 20; ++second) {
        in += 10000u * second;
        out += 400;
        const IfTableSnapshot table = Table({{2, "eth0", in, out}});
        Read(table, 1000);
        FillCounters(table, nowMs, counters);
        expected.Record(counters);
    }
    Settle();
    HWND box = Native(*graph.PaintBox1);
    const TrafficPicture picture =
        LayoutTrafficGraph(expected.Span(expected.Interfaces().at(0).name), false, graph.PaintBox1->Width,
                           graph.PaintBox1->Height, MeasureIn(Native(*graph.ComboBox1)));
    ASSERT_TRUE(picture.hasPlot);
    ASSERT_EQ(picture.lines.size(), 2u);
    const Pixels shown = ScreenPixelsOf(box);
    const UINT dpi = Win32WindowDpi(box);
    const uint32_t colours[] = {OnScreen(RGB(0x1F, 0x7A, 0xE0)), OnScreen(RGB(0xE0, 0x6C, 0x00))};
    for (size_t l = 0; l < 2; ++l) {
        const PlotLine& line = picture.lines[l];
        SCOPED_TRACE(line.direction == TrafficDirection::Received ? "received" : "sent");
        size_t points = 0;
        size_t onTheLine = 0;
        int firstX = shown.width;
        for (const auto& run : line.runs) {
            for (const PixelPoint& point : run) {
                const int x = Win32Scale(point.x, dpi);
                const int y = Win32Scale(point.y, dpi);
                firstX = std::min(firstX, x);
                ++points;
                onTheLine += Near(shown, x, y, colours[l]);
            }
        }
        ASSERT_GT(points, 10u);
        // A dashed line has its gaps; a solid one none.
        if (line.pen == PenStyle::Solid)
            EXPECT_EQ(onTheLine, points);
        else
            EXPECT_GE(onTheLine * 2, points) << onTheLine << " of " << points << " points";
        // Nothing of it before its first reading.
        size_t before = 0;
        for (int y = Win32Scale(picture.top, dpi); y <= Win32Scale(picture.bottom, dpi); ++y) {
            for (int x = Win32Scale(picture.left, dpi) + 1; x < firstX - 3; ++x)
                before += (shown.bits[static_cast<size_t>(y * shown.width + x)] & 0xFFFFFF) == colours[l];
        }
        EXPECT_EQ(before, 0u) << "pixels of the line left of its first point";
    }
}

}  // namespace
