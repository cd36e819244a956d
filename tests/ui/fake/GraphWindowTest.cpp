// The traffic graph window over the fake widget set, fed by the main
// window's refreshes with scripted tables and a scripted clock: which
// interface it shows, its figures, and that it draws the lines where the
// graph's geometry puts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ScriptedTables.h"
#include "WindowProbes.h"
#include "core/graph/TrafficGraph.h"
#include "ui/ListMenu.h"
#include "ui/Unit1.h"
#include "ui/TrafficGraphForm.h"
#include "vcl/fake/FakeWidgetSet.h"

namespace {

class GraphWindowTest : public ::testing::Test {
protected:
    // The first read happens as the window is made, at 0 ms.
    void Start(const IfTableSnapshot& first)
    {
        tables.Queue(first);
        form = std::make_unique<TForm1>(tables.Fetcher(), tables.Counters([this] { return nowMs; }));
    }
    // The next read, `afterMs` later, as a press of "Update".
    void Read(const IfTableSnapshot& table, int64_t afterMs)
    {
        tables.Queue(table);
        nowMs += afterMs;
        form->Button1->Click();
    }
    TTrafficGraphForm& OpenGraph(int page)
    {
        TListBox& list = PageList(*form, page);
        Screen().chooseMenuEntry = [](const std::vector<TMenuEntry>&) { return 3; };
        list.ContextPopup({0, 0});
        Screen().chooseMenuEntry = nullptr;
        return *form->TrafficGraphForm;
    }
    std::string Shown() const
    {
        const int index = form->TrafficGraphForm->ComboBox1->ItemIndex;
        return index < 0 ? "(none)"
                         : NativeItems(*form->TrafficGraphForm->ComboBox1).at(static_cast<size_t>(index));
    }

    ScriptedTables tables;
    int64_t nowMs = 0;
    std::unique_ptr<TForm1> form;
};

TEST_F(GraphWindowTest, TheFiguresAreTrueRatesOfTheInterfaceShown)
{
    Start(Table({{1, "lo", 0, 0}, {2, "eth0", 1000, 500}}));
    TTrafficGraphForm& graph = OpenGraph(2);
    EXPECT_EQ(NativeText(*graph.Label1), "Received: no data yet");

    // 2000 bytes in 1 s; then "Update" pressed 100 ms later folds into the
    // next point, 900 ms after it: 1300 bytes over that whole second.
    Read(Table({{1, "lo", 0, 0}, {2, "eth0", 3000, 600}}), 1000);
    Read(Table({{1, "lo", 0, 0}, {2, "eth0", 3300, 610}}), 100);
    EXPECT_EQ(NativeText(*graph.Label1), "Received: now 2.00 kB/s, average 2.00 kB/s, peak 2.00 kB/s");
    Read(Table({{1, "lo", 0, 0}, {2, "eth0", 4300, 700}}), 900);
    EXPECT_EQ(NativeText(*graph.Label1), "Received: now 1.30 kB/s, average 1.65 kB/s, peak 2.00 kB/s");
    EXPECT_EQ(NativeText(*graph.Label2), "Sent: now 100 B/s, average 100 B/s, peak 100 B/s");
    EXPECT_EQ(NativeAccessibleDescription(*graph.PaintBox1),
              NativeText(*graph.Label1) + "\n" + NativeText(*graph.Label2));

    graph.CheckBox1->Click();  // bits
    EXPECT_EQ(NativeText(*graph.Label1), "Received: now 10.4 kbit/s, average 13.2 kbit/s, peak 16.0 kbit/s");
}

TEST_F(GraphWindowTest, TheInterfaceShownStaysWhenTheTableIsReordered)
{
    Start(Table({{5, "eth0", 0, 0}, {3, "wlan0", 0, 0}}));
    TTrafficGraphForm& graph = OpenGraph(2);
    EXPECT_EQ(Shown(), "wlan0");
    // "Sort By Index" puts wlan0 first; the window still shows wlan0.
    Read(Table({{3, "wlan0", 1000, 0}, {5, "eth0", 9000, 0}}), 1000);
    EXPECT_EQ(Shown(), "wlan0");
    EXPECT_EQ(NativeItems(*graph.ComboBox1), (std::vector<std::string>{"wlan0", "eth0"}));
    EXPECT_EQ(NativeText(*graph.Label1), "Received: now 1.00 kB/s, average 1.00 kB/s, peak 1.00 kB/s");

    PickNativeItem(*graph.ComboBox1, 1);
    EXPECT_EQ(NativeText(*graph.Label1), "Received: now 9.00 kB/s, average 9.00 kB/s, peak 9.00 kB/s");
}

TEST_F(GraphWindowTest, EachRefreshRepaintsThePlotOnceAndAFailedOneOrAClosedGraphNot)
{
    Start(TableOf(2));
    TTrafficGraphForm& graph = OpenGraph(2);
    const int before = NativeInvalidations(*graph.PaintBox1);
    Read(TableOf(2), 1000);
    EXPECT_EQ(NativeInvalidations(*graph.PaintBox1), before + 1);
    Screen().whileBoxOpen = nullptr;
    Read(FailedRead(), 1000);
    EXPECT_EQ(NativeInvalidations(*graph.PaintBox1), before + 1);

    // Closed, it is left alone and reads nothing; shown again, it reads at
    // once and takes up its lines after a gap: the time it did not watch
    // is not averaged into a point.
    graph.Button1->Click();
    Read(Table({{1, "lo", 100, 50}, {2, "eth0", 2200, 100}}), 1000);
    EXPECT_EQ(NativeInvalidations(*graph.PaintBox1), before + 1);
    OpenGraph(2);
    EXPECT_EQ(NativeInvalidations(*graph.PaintBox1), before + 2);
    Read(Table({{1, "lo", 100, 50}, {2, "eth0", 3200, 100}}), 1000);
    EXPECT_EQ(NativeText(*graph.Label1), "Received: now 1.00 kB/s, average 500 B/s, peak 1.00 kB/s");
}

TEST_F(GraphWindowTest, ThePlotIsDrawnWhereTheGeometrySays)
{
    // The same reads, recorded on their own, give the geometry to expect.
    TTrafficHistory expected;
    CounterTable counters;
    Start(Table({{2, "eth0", 0, 0}}));
    TTrafficGraphForm& graph = OpenGraph(1);
    FillCounters(Table({{2, "eth0", 0, 0}}), nowMs, counters);
    expected.Record(counters);
    uint32_t in = 0, out = 0;
    for (int second = 1; second <= 20; ++second) {
        in += 1000u * static_cast<uint32_t>(second);
        out += second == 10 ? 0 : 400;
        const IfTableSnapshot table = Table({{2, "eth0", in, out}});
        Read(table, 1000);
        FillCounters(table, nowMs, counters);
        expected.Record(counters);
    }
    const TrafficPicture picture = LayoutTrafficGraph(
        expected.Span(expected.Interfaces().at(0).name), false, graph.PaintBox1->Width,
        graph.PaintBox1->Height, [](const std::string& text) {
            return TextSize{FakeScreen::kCharWidth * static_cast<int>(text.size()), FakeScreen::kTextHeight};
        });
    ASSERT_TRUE(picture.hasPlot);
    ASSERT_EQ(picture.lines.size(), 2u);

    const std::vector<std::string> calls = PaintNative(*graph.PaintBox1);
    // The lines only inside the plot, each stroke (the dashes of the dashed
    // one) in its colour.
    const std::string clip = "clip " + std::to_string(picture.left) + "," + std::to_string(picture.top - 1) +
                             " " + std::to_string(picture.right + 1) + "," +
                             std::to_string(picture.bottom + 1);
    const auto clipped = std::find(calls.begin(), calls.end(), clip);
    ASSERT_NE(clipped, calls.end()) << clip;
    const std::string pens[] = {"pen 00e07a1f solid 2", "pen 00006ce0 solid 2"};
    for (size_t l = 0; l < 2; ++l) {
        ASSERT_FALSE(picture.lines[l].strokes.empty()) << l;
        const auto pen = std::find(clipped, calls.end(), pens[l]);
        ASSERT_NE(pen, calls.end()) << pens[l];
        for (const auto& stroke : picture.lines[l].strokes) {
            std::string polyline = "polyline";
            for (const PixelPoint& point : stroke)
                polyline += " " + std::to_string(point.x) + "," + std::to_string(point.y);
            EXPECT_NE(std::find(pen, calls.end(), polyline), calls.end()) << polyline;
        }
    }
    EXPECT_GT(picture.lines[1].strokes.size(), picture.lines[1].runs.size()) << "the sent line is dashed";
    // Every grid line's and time tick's label is written where it is placed.
    for (const auto* marks : {&picture.gridLines, &picture.timeTicks})
        for (const AxisMark& mark : *marks) {
            const std::string text = "text " + std::to_string(mark.label.x) + "," +
                                     std::to_string(mark.label.y) + " " + mark.label.text;
            EXPECT_NE(std::find(calls.begin(), calls.end(), text), calls.end()) << text;
        }
}

TEST_F(GraphWindowTest, ARefreshMovesThePlotAndDrawsOnlyItsNewColumns)
{
    Start(Table({{2, "eth0", 0, 0}}));
    TTrafficGraphForm& graph = OpenGraph(1);
    EXPECT_EQ(NativePaintRequests(*graph.PaintBox1).back(), "all");
    uint32_t in = 0;
    for (int second = 1; second <= 20; ++second) {
        Read(Table({{2, "eth0", in += 1000, 0}}), 1000);
        NativePaintRequests(*graph.PaintBox1);
        PaintNative(*graph.PaintBox1);
    }

    // The next second: the plot moves left by its columns for a second and
    // the newest line's end is drawn again; nothing else.
    const std::string figuresBefore = NativeText(*graph.Label1);
    Read(Table({{2, "eth0", in += 1000, 0}}), 1000);
    const std::vector<std::string> requests = NativePaintRequests(*graph.PaintBox1);
    ASSERT_EQ(requests.size(), 2u) << ::testing::PrintToString(requests);
    EXPECT_EQ(requests[0].rfind("scroll ", 0), 0u) << requests[0];
    EXPECT_EQ(requests[1].rfind("rect ", 0), 0u) << requests[1];
    EXPECT_EQ(NativeText(*graph.Label1), figuresBefore) << "the same steady 1 kB/s";

    // Painting those columns fills them and draws short lines, no text.
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_EQ(std::sscanf(requests[1].c_str(), "rect %d,%d %d,%d", &left, &top, &right, &bottom), 4);
    EXPECT_LT(right - left, 10);
    const std::vector<std::string> calls = PaintNative(*graph.PaintBox1, {left, top, right, bottom});
    EXPECT_EQ(calls.at(1), "fill " + std::to_string(left) + "," + std::to_string(top) + " " +
                               std::to_string(right) + "," + std::to_string(bottom));
    // The grid lines across, then the plot's lines: only those near.
    int lines = 0;
    bool clipped = false;
    for (const std::string& call : calls) {
        EXPECT_NE(call.rfind("text ", 0), 0u) << call;
        clipped = clipped || call.rfind("clip ", 0) == 0;
        if (clipped && call.rfind("polyline ", 0) == 0) {
            ++lines;
            int x = 0;
            for (size_t at = call.find(' '); at != std::string::npos; at = call.find(' ', at + 1)) {
                std::sscanf(call.c_str() + at + 1, "%d", &x);
                EXPECT_GT(x, left - 60) << call;
            }
        }
    }
    EXPECT_GT(lines, 0);

    // Another scale (bits) draws it all again.
    graph.CheckBox1->Click();
    EXPECT_EQ(NativePaintRequests(*graph.PaintBox1), (std::vector<std::string>{"all"}));
}

// Ten interfaces, the one shown going and coming back under a new index
// with its counters from 0, and "Update" pressed again and again.
TEST_F(GraphWindowTest, TheGraphFollowsEveryInterfaceByNameThroughAbsenceAndPresses)
{
    TenInterfacesTraffic traffic(tables);
    Start(TableOf(8));
    TTrafficGraphForm& graph = OpenGraph(1);
    ASSERT_EQ(NativeItems(*graph.ComboBox1).size(), 10u) << "every interface read, not eight";
    PickNativeItem(*graph.ComboBox1, 9);
    EXPECT_EQ(Shown(), "veth9");

    // A steady 1 MB/s, then gone for three reads.
    const auto read = [&](int64_t afterMs, bool present) {
        traffic.Advance(afterMs, present);
        Read(TableOf(8), afterMs);
    };
    for (int second = 0; second < 5; ++second)
        read(1000, true);
    EXPECT_EQ(NativeText(*graph.Label1), "Received: now 1.00 MB/s, average 1.00 MB/s, peak 1.00 MB/s");
    for (int second = 0; second < 3; ++second)
        read(1000, false);
    EXPECT_EQ(NativeText(*graph.Label1), "Received: gone, average 1.00 MB/s, peak 1.00 MB/s");
    EXPECT_EQ(NativeText(*graph.Label2), "Sent: gone, average 0 B/s, peak 0 B/s");
    EXPECT_EQ(Shown(), "veth9") << "still listed under its name, and chosen";
    EXPECT_EQ(NativeItems(*graph.ComboBox1).size(), 10u);

    // Made again: a new index, counters from 0. A gap, then the line again,
    // without a spike and without being chosen by hand.
    traffic.MakeAgain();
    read(1000, true);
    read(1000, true);
    EXPECT_EQ(NativeText(*graph.Label1), "Received: now 1.00 MB/s, average 1.00 MB/s, peak 1.00 MB/s");
    EXPECT_EQ(Shown(), "veth9");

    // 300 presses 5 ms apart: they fold into points of at least 0.9 s.
    const size_t readsBefore = tables.Reads();
    for (int press = 0; press < 300; ++press)
        read(5, true);
    EXPECT_EQ(tables.Reads(), readsBefore + 300);
    EXPECT_EQ(NativeText(*graph.Label1), "Received: now 1.00 MB/s, average 1.00 MB/s, peak 1.00 MB/s");
}

TEST_F(GraphWindowTest, EscapeClosesTheGraphAndLeavesTheMainWindow)
{
    Start(TableOf(1));
    form->Show();
    TTrafficGraphForm& graph = OpenGraph(9);
    ASSERT_TRUE(graph.Showing());
    EXPECT_TRUE(graph.EscapePressed());
    EXPECT_FALSE(graph.Showing());
    EXPECT_TRUE(form->Showing());
}

}  // namespace
