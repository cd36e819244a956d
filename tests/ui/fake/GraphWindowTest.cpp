// The traffic graph window over the fake widget set, fed by the main
// window's refreshes with scripted tables and a scripted clock: which
// interface it shows, its figures, and that it draws the lines where the
// graph's geometry puts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ScriptedTables.h"
#include "WindowProbes.h"
#include "core/TrafficGraph.h"
#include "ui/ListMenu.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "vcl/fake/FakeWidgetSet.h"

namespace {

class GraphWindowTest : public ::testing::Test {
protected:
    // The first read happens as the window is made, at 0 ms.
    void Start(const IfTableSnapshot& first)
    {
        tables.Queue(first);
        form = std::make_unique<TForm1>(tables.Fetcher(), [this] { return nowMs; });
    }
    // The next read, `afterMs` later, as a press of "Update".
    void Read(const IfTableSnapshot& table, int64_t afterMs)
    {
        tables.Queue(table);
        nowMs += afterMs;
        form->Button1->Click();
    }
    TForm2& OpenGraph(int page)
    {
        TListBox& list = PageList(*form, page);
        Screen().chooseMenuEntry = [](const std::vector<TMenuEntry>&) { return 3; };
        list.ContextPopup({0, 0});
        Screen().chooseMenuEntry = nullptr;
        return *form->Form2;
    }
    std::string Shown() const
    {
        const int index = form->Form2->ComboBox1->ItemIndex;
        return index < 0 ? "(none)" : NativeItems(*form->Form2->ComboBox1).at(static_cast<size_t>(index));
    }

    ScriptedTables tables;
    int64_t nowMs = 0;
    std::unique_ptr<TForm1> form;
};

TEST_F(GraphWindowTest, TheFiguresAreTrueRatesOfTheInterfaceShown)
{
    Start(Table({{1, "lo", 0, 0}, {2, "eth0", 1000, 500}}));
    TForm2& graph = OpenGraph(2);
    EXPECT_EQ(NativeText(*graph.Label1), "Received: no data yet");

    // 2000 bytes in 1 s, then 300 in 100 ms (Update pressed twice quickly):
    // both true rates, no spike from the short interval.
    Read(Table({{1, "lo", 0, 0}, {2, "eth0", 3000, 600}}), 1000);
    Read(Table({{1, "lo", 0, 0}, {2, "eth0", 3300, 610}}), 100);
    EXPECT_EQ(NativeText(*graph.Label1), "Received: now 3.00 kB/s, average 2.09 kB/s, peak 3.00 kB/s");
    EXPECT_EQ(NativeText(*graph.Label2), "Sent: now 100 B/s, average 100 B/s, peak 100 B/s");
    EXPECT_EQ(NativeAccessibleDescription(*graph.PaintBox1),
              NativeText(*graph.Label1) + "\n" + NativeText(*graph.Label2));

    graph.CheckBox1->Click();  // bits
    EXPECT_EQ(NativeText(*graph.Label1), "Received: now 24.0 kbit/s, average 16.7 kbit/s, peak 24.0 kbit/s");
}

TEST_F(GraphWindowTest, TheInterfaceShownStaysWhenTheTableIsReordered)
{
    Start(Table({{5, "eth0", 0, 0}, {3, "wlan0", 0, 0}}));
    TForm2& graph = OpenGraph(2);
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
    TForm2& graph = OpenGraph(2);
    const int before = NativeInvalidations(*graph.PaintBox1);
    Read(TableOf(2), 1000);
    EXPECT_EQ(NativeInvalidations(*graph.PaintBox1), before + 1);
    Screen().whileBoxOpen = nullptr;
    Read(FailedRead(), 1000);
    EXPECT_EQ(NativeInvalidations(*graph.PaintBox1), before + 1);

    // Closed, it is left alone; shown again, it shows the reads it missed.
    graph.Button1->Click();
    Read(Table({{1, "lo", 100, 50}, {2, "eth0", 2200, 100}}), 1000);
    EXPECT_EQ(NativeInvalidations(*graph.PaintBox1), before + 1);
    OpenGraph(2);
    EXPECT_EQ(NativeInvalidations(*graph.PaintBox1), before + 2);
    // 2000 bytes over the 2 s since the last read that succeeded.
    EXPECT_EQ(NativeText(*graph.Label1), "Received: now 1.00 kB/s, average 667 B/s, peak 1.00 kB/s");
}

TEST_F(GraphWindowTest, ThePlotIsDrawnWhereTheGeometrySays)
{
    // The same reads, recorded on their own, give the geometry to expect.
    TTrafficHistory expected;
    Start(Table({{2, "eth0", 0, 0}}));
    expected.Record(Table({{2, "eth0", 0, 0}}), nowMs);
    uint32_t in = 0, out = 0;
    for (int second = 1; second <= 20; ++second) {
        in += 1000u * static_cast<uint32_t>(second);
        out += second == 10 ? 0 : 400;
        const IfTableSnapshot table = Table({{2, "eth0", in, out}});
        Read(table, 1000);
        expected.Record(table, nowMs);
    }
    TForm2& graph = OpenGraph(1);
    const TrafficPicture picture = LayoutTrafficGraph(
        expected.Span(expected.Interfaces().at(0).key), false, graph.PaintBox1->Width,
        graph.PaintBox1->Height, [](const std::string& text) {
            return TextSize{FakeScreen::kCharWidth * static_cast<int>(text.size()), FakeScreen::kTextHeight};
        });
    ASSERT_TRUE(picture.hasPlot);
    ASSERT_EQ(picture.lines.size(), 2u);

    const std::vector<std::string> calls = PaintNative(*graph.PaintBox1);
    const std::string pens[] = {"pen 00e07a1f solid 2", "pen 00006ce0 dash 2"};
    for (size_t l = 0; l < 2; ++l) {
        ASSERT_FALSE(picture.lines[l].runs.empty()) << l;
        for (const auto& run : picture.lines[l].runs) {
            std::string polyline = "polyline";
            for (const PixelPoint& point : run)
                polyline += " " + std::to_string(point.x) + "," + std::to_string(point.y);
            if (run.size() == 1)
                polyline += " " + std::to_string(run[0].x + 1) + "," + std::to_string(run[0].y);
            const auto drawn = std::find(calls.begin(), calls.end(), polyline);
            ASSERT_NE(drawn, calls.end()) << polyline;
            EXPECT_EQ(*(drawn - 1), pens[l]) << polyline;
        }
    }
    // Every grid line's and time tick's label is written where it is placed.
    for (const auto* marks : {&picture.gridLines, &picture.timeTicks})
        for (const AxisMark& mark : *marks) {
            const std::string text = "text " + std::to_string(mark.label.x) + "," +
                                     std::to_string(mark.label.y) + " " + mark.label.text;
            EXPECT_NE(std::find(calls.begin(), calls.end(), text), calls.end()) << text;
        }
}

TEST_F(GraphWindowTest, EscapeClosesTheGraphAndLeavesTheMainWindow)
{
    Start(TableOf(1));
    form->Show();
    TForm2& graph = OpenGraph(9);
    ASSERT_TRUE(graph.Showing());
    EXPECT_TRUE(graph.EscapePressed());
    EXPECT_FALSE(graph.Showing());
    EXPECT_TRUE(form->Showing());
}

}  // namespace
