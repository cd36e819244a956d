/*
 * Checks the rate scale and the pixel layout of the traffic graph without opening a window.
 * ScriptedSpan and SteadySpan supply the samples, and FixedWidthText takes the place of a real
 * font, so coordinates can be worked out by hand from character counts. One test pins exact pixels
 * for a 370x142 area; the others check properties that must hold at other sizes, such as labels
 * that do not overlap, samples limited to the span and an empty picture when there is no room. The
 * tests share helpers but no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/graph/TrafficGraph.h"
#include "core/history/TrafficHistory.h"

namespace {

// The top is round in the unit on display and is then given back in bytes per second: 0.5 B/s is 4
// bit/s, which the floor lifts to 10 bit/s, and 10 / 8 gives 1.25.
TEST(ChooseScaleTest, TopIsTheSmallestRoundValueAtOrAboveTheHighestPoint)
{
    const struct {
        double highestBytesPerSec;
        bool bits;
        double top;  // bytes per second
        // The number of steps depends on the top, so that the labels between stay round: 1000
        // splits into four steps of 250, 1500 into three of 500. The unit matters too: 5e9 B/s is
        // two steps of 2.5 GB/s, but as 40 Gbit/s it is four steps of 10.
        int intervals;
    } cases[] = {
        {0, false, 10, 4},     // 0, 2.5, 5, 7.5, 10 B/s
        {1, false, 10, 4},     // never finer than 10 B/s
        {0.5, true, 1.25, 4},  // 10 bit/s
        {10, false, 10, 4},
        {10.01, false, 15, 3},  // 0, 5, 10, 15
        {999, false, 1000, 4},  // 0, 250, 500, 750, 1000
        {1000, false, 1000, 4},
        {1001, false, 1500, 3},
        {1501, false, 2000, 4},  // 0, 500, 1000, 1500, 2000
        {2001, false, 3000, 3},
        {980000, false, 1e6, 4},
        {999999, false, 1e6, 4},
        {125, true, 125, 4},            // 1000 bit/s
        {4294967295.0, false, 5e9, 2},  // 0, 2.5, 5 GB/s
        {4294967295.0, true, 5e9, 4},   // 0, 10, 20, 30, 40 Gbit/s
        {4294967295000.0, false, 5e12, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.highestBytesPerSec) + (c.bits ? " bits" : " bytes"));
        const RateScale scale = ChooseScale(c.highestBytesPerSec, c.bits);
        EXPECT_DOUBLE_EQ(scale.topBytesPerSec, c.top);
        EXPECT_EQ(scale.intervals, c.intervals);
    }
}

// Text 6 pixels a character wide and 10 high.
TextSize FixedWidthText(const std::string& text)
{
    // The width depends on the character count alone, so "250 B/s" with its 7 characters is 42 px.
    // The expected pixels in the tests below rest on these two numbers.
    return {6 * static_cast<int>(text.size()), 10};
}

// Five minutes of eth0: 500/250 B/s, then 1000/0 B/s, gone for a read and
// back with restarted counters (a gap), then 250/750 B/s.
TrafficSpan ScriptedSpan()
{
    TrafficSpan span;
    span.nowMs = 300000;
    // Each sample is its time, the milliseconds its rates cover, then the received and sent rates.
    // A covered time of 0 marks a gap, which has no rate to draw.
    span.samples = {
        {0, 0, 0, 0},      {100000, 100000, 500, 250}, {200000, 100000, 1000, 0},
        {250000, 0, 0, 0}, {300000, 50000, 250, 750},
    };
    return span;
}

using PointRuns = std::vector<std::vector<std::pair<int, int>>>;

// Turns the points into plain integer pairs that EXPECT_EQ can compare and print in one go. Each
// run stays a vector of its own, so a line drawn across a gap would show up as a wrong number of
// runs.
PointRuns RunsOf(const PlotLine& line)
{
    PointRuns runs;
    for (const auto& run : line.runs) {
        runs.emplace_back();
        for (const PixelPoint& point : run) {
            runs.back().emplace_back(point.x, point.y);
        }
    }
    return runs;
}

TEST(LayoutTrafficGraphTest, PutsEveryPartAtItsComputedPixels)
{
    // Grid labels up to "250 B/s" (42 px) and time labels up to "300 s"
    // (30 px): the plot runs from x 50 = 4 + 42 + 4 to 350 = 370 - 1 - 4 - 15,
    // 1 px a second, and from y 9 = 4 + 5 down to 109 = 142 - 4 - (5 + 2 + 10 + 2 + 10),
    // 1 px for 10 B/s of the 1000 B/s top.
    const TrafficPicture picture = LayoutTrafficGraph(ScriptedSpan(), false, 370, 142, FixedWidthText);
    // An assertion rather than an expectation: without a plot the lists are empty, and the
    // indexing further down would read past their ends.
    ASSERT_TRUE(picture.hasPlot);
    EXPECT_EQ(picture.left, 50);
    EXPECT_EQ(picture.right, 350);
    EXPECT_EQ(picture.top, 9);
    EXPECT_EQ(picture.bottom, 109);

    ASSERT_EQ(picture.lines.size(), 2u);
    EXPECT_EQ(picture.lines[0].direction, TrafficDirection::Received);
    EXPECT_EQ(picture.lines[0].pen, PenStyle::Solid);
    // At 100 s, x is 50 + 100 = 150 and 500 B/s lies 50 px above the bottom, at 109 - 50 = 59. The
    // gap at 250 s ends the first run, so the last reading stands alone as a run of one point.
    EXPECT_EQ(RunsOf(picture.lines[0]), (PointRuns{{{150, 59}, {250, 9}}, {{350, 84}}}));
    EXPECT_EQ(picture.lines[1].direction, TrafficDirection::Sent);
    EXPECT_EQ(picture.lines[1].pen, PenStyle::Dashed);
    EXPECT_EQ(RunsOf(picture.lines[1]), (PointRuns{{{150, 84}, {250, 109}}, {{350, 34}}}));

    // Grid lines run from the bottom up, so the first is 0 and the last is the top of the scale.
    const struct {
        int y;
        const char* label;
    } grid[] = {{109, "0"}, {84, "250 B/s"}, {59, "500 B/s"}, {34, "750 B/s"}, {9, "1 kB/s"}};
    ASSERT_EQ(picture.gridLines.size(), std::size(grid));
    for (size_t i = 0; i < std::size(grid); ++i) {
        const AxisMark& line = picture.gridLines[i];
        SCOPED_TRACE(grid[i].label);
        EXPECT_EQ(line.from.x, 50);
        EXPECT_EQ(line.to.x, 350);
        EXPECT_EQ(line.from.y, grid[i].y);
        EXPECT_EQ(line.to.y, grid[i].y);
        EXPECT_EQ(line.label.text, grid[i].label);
        EXPECT_EQ(line.label.x + line.label.width, 46) << "4 px left of the plot";
        // Half the 10 px text height, which centres the label on its line.
        EXPECT_EQ(line.label.y, grid[i].y - 5);
    }

    // Ticks run from the oldest time at the left to now at the right. At 1 px a second, a minute
    // is 60 px.
    const struct {
        int x;
        const char* label;
    } ticks[] = {{50, "300 s"}, {110, "240 s"}, {170, "180 s"}, {230, "120 s"}, {290, "60 s"}, {350, "0 s"}};
    ASSERT_EQ(picture.timeTicks.size(), std::size(ticks));
    for (size_t i = 0; i < std::size(ticks); ++i) {
        const AxisMark& tick = picture.timeTicks[i];
        SCOPED_TRACE(ticks[i].label);
        EXPECT_EQ(tick.from.x, ticks[i].x);
        EXPECT_EQ(tick.to.x, ticks[i].x);
        EXPECT_EQ(tick.from.y, 109);
        EXPECT_EQ(tick.to.y, 113);
        EXPECT_EQ(tick.label.text, ticks[i].label);
        EXPECT_EQ(tick.label.x, ticks[i].x - tick.label.width / 2);
        // 109 + 5 + 2: the label starts below the tick mark with a small space between.
        EXPECT_EQ(tick.label.y, 116);
    }

    ASSERT_EQ(picture.legend.size(), 2u);
    EXPECT_EQ(picture.legend[0].label.text, "Received");
    EXPECT_EQ(picture.legend[0].pen, PenStyle::Solid);
    // The line sample is 24 px long and starts at the plot's left edge; its text follows 4 px
    // later, at 78. The sample's y of 133 is the middle of the text, 128 + 5.
    EXPECT_EQ(picture.legend[0].sampleFrom.x, 50);
    EXPECT_EQ(picture.legend[0].sampleTo.x, 74);
    EXPECT_EQ(picture.legend[0].sampleFrom.y, 133);
    EXPECT_EQ(picture.legend[0].label.x, 78);
    EXPECT_EQ(picture.legend[0].label.y, 128);
    EXPECT_EQ(picture.legend[1].label.text, "Sent");
    EXPECT_EQ(picture.legend[1].pen, PenStyle::Dashed);
    // The second entry starts after the first one's text, 8 characters or 48 px wide, and a space
    // of 16 px.
    EXPECT_EQ(picture.legend[1].sampleFrom.x, 78 + 48 + 16);
    EXPECT_EQ(picture.legend[1].label.y + picture.legend[1].label.height, 142 - 4) << "the margin under it";
}

TEST(LayoutTrafficGraphTest, BitsScaleTheSamePointsToTheSameHeights)
{
    const TrafficPicture bytes = LayoutTrafficGraph(ScriptedSpan(), false, 370, 142, FixedWidthText);
    const TrafficPicture bits = LayoutTrafficGraph(ScriptedSpan(), true, 370, 142, FixedWidthText);
    // The top of 1000 B/s is 8000 bit/s, which is round enough to be a top in bits as well. Both
    // scales therefore end at the same rate, and only the labels may differ.
    EXPECT_EQ(bits.gridLines.back().label.text, "8 kbit/s");
    ASSERT_EQ(bits.lines.size(), 2u);
    for (size_t line = 0; line < 2; ++line) {
        ASSERT_EQ(bits.lines[line].runs.size(), bytes.lines[line].runs.size());
        for (size_t run = 0; run < bits.lines[line].runs.size(); ++run) {
            ASSERT_EQ(bits.lines[line].runs[run].size(), bytes.lines[line].runs[run].size());
            for (size_t i = 0; i < bits.lines[line].runs[run].size(); ++i) {
                EXPECT_EQ(bits.lines[line].runs[run][i].y, bytes.lines[line].runs[run][i].y);
            }
        }
    }
}

// Samples at every second with a highest point of `highest` B/s.
TrafficSpan SteadySpan(double highest, int count)
{
    TrafficSpan span;
    span.nowMs = 1000000;
    for (int i = 0; i < count; ++i) {
        // The rate climbs from 0 to `highest` in seven samples and starts again, so at least seven
        // samples are needed to reach it. With 600 the rates are 0, 100, 200 and so on up to 600.
        const double rate = highest * (i % 7) / 6;
        // Counting back from the end puts the last sample exactly at nowMs, whatever the count.
        span.samples.push_back({span.nowMs - 1000 * (count - 1 - i), 1000, rate, rate / 2});
    }
    return span;
}

TEST(LayoutTrafficGraphTest, GridAndLabelsStayClearOfThePlot)
{
    // The sizes and rates are mixed on purpose: from an empty scale to very long rates, in areas
    // as small as 150x90.
    const struct {
        double highest;
        bool bits;
        int width;
        int height;
    } cases[] = {
        {0, false, 370, 142},           {1, true, 200, 120},
        {999, false, 640, 400},         {1001, false, 640, 400},
        {4294967295.0, true, 800, 300}, {4294967295000.0, false, 150, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.highest) + " in " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        const TrafficPicture picture =
            LayoutTrafficGraph(SteadySpan(c.highest, 300), c.bits, c.width, c.height, FixedWidthText);
        ASSERT_TRUE(picture.hasPlot);
        ASSERT_GE(picture.gridLines.size(), size_t{kMinGridLines});
        ASSERT_LE(picture.gridLines.size(), size_t{kMaxGridLines});
        EXPECT_EQ(picture.gridLines.front().from.y, picture.bottom);
        EXPECT_EQ(picture.gridLines.back().from.y, picture.top);
        for (size_t i = 1; i < picture.gridLines.size(); ++i) {
            const int step = picture.gridLines[i - 1].from.y - picture.gridLines[i].from.y;
            // Positions are whole pixels, so when the height does not divide evenly a step may
            // differ from the exact one by up to a pixel.
            EXPECT_NEAR(step, double(picture.bottom - picture.top) / (picture.gridLines.size() - 1), 1.0);
        }
        for (const AxisMark& line : picture.gridLines) {
            EXPECT_LT(line.label.x + line.label.width, picture.left) << line.label.text;
            EXPECT_GE(line.label.x, 0) << line.label.text;
            EXPECT_GE(line.label.y, 0) << line.label.text;
        }
        EXPECT_EQ(picture.timeTicks.front().label.text, "300 s");
        EXPECT_EQ(picture.timeTicks.back().label.text, "0 s");
        for (size_t i = 0; i < picture.timeTicks.size(); ++i) {
            const PlacedText& label = picture.timeTicks[i].label;
            // Greater than the last pixel row of the label above, so the two may touch but not
            // share a row. The legend check below works the same way.
            EXPECT_GT(label.y, picture.gridLines.front().label.y + picture.gridLines.front().label.height - 1)
                << "under the 0 label";
            EXPECT_GE(label.x, 0);
            EXPECT_LE(label.x + label.width, c.width);
            if (i > 0) {
                const PlacedText& before = picture.timeTicks[i - 1].label;
                // Stricter than the vertical checks: at least one free pixel column must remain
                // between neighbouring time labels.
                EXPECT_LT(before.x + before.width, label.x) << before.text << " and " << label.text;
            }
        }
        for (const LegendEntry& entry : picture.legend) {
            EXPECT_GT(entry.label.y,
                      picture.timeTicks.front().label.y + picture.timeTicks.front().label.height - 1);
            EXPECT_LE(entry.label.y + entry.label.height, c.height);
        }
        for (const PlotLine& line : picture.lines) {
            for (const auto& run : line.runs) {
                for (const PixelPoint& point : run) {
                    EXPECT_TRUE(point.x >= picture.left && point.x <= picture.right &&
                                point.y >= picture.top && point.y <= picture.bottom)
                        << point.x << "," << point.y;
                }
            }
        }
    }
}

TEST(LayoutTrafficGraphTest, LeavesOutSamplesOutsideTheSpan)
{
    TrafficSpan span;
    span.nowMs = 1000000;
    // The first sample is 1 ms too old and the last 1 ms in the future, both at 1e9 B/s. If either
    // counted towards the scale, the top would be far above 100. The sample exactly at nowMs
    // belongs to the span.
    span.samples = {{span.nowMs - kTrafficSpanMs - 1, 1000, 1e9, 1e9},
                    {span.nowMs - 2000, 1000, 100, 100},
                    {span.nowMs - 1000, 1000, 100, 100},
                    {span.nowMs, 1000, 100, 100},
                    {span.nowMs + 1, 1000, 1e9, 1e9}};
    const TrafficPicture picture = LayoutTrafficGraph(span, false, 370, 142, FixedWidthText);
    EXPECT_DOUBLE_EQ(picture.scale.topBytesPerSec, 100);
    ASSERT_EQ(picture.lines[0].runs.size(), 1u);
    EXPECT_EQ(picture.lines[0].runs[0].size(), 3u);
    // The reading left of the plot is ten million times the scale: its line
    // comes in from far above, and only what lies near the plot is drawn,
    // solid or in dashes (not millions of dashes nobody sees).
    for (const PlotLine& line : picture.lines) {
        // Runs hold the three readings inside the span, while strokes hold what is drawn,
        // including the piece that comes in from the left. Bounding both the number of strokes and
        // their height shows that the steep line was cut before it was split into dashes.
        EXPECT_LT(line.strokes.size(), 10u);
        for (const auto& stroke : line.strokes)
            for (const PixelPoint& point : stroke)
                EXPECT_GT(point.y, picture.top - 40) << DirectionName(line.direction);
    }
}

TEST(LayoutTrafficGraphTest, MeasuresEachLabelOnceWhateverTheSamples)
{
    int calls = 0;
    // Counts the calls and hands the text on, so the layout is the same as with FixedWidthText
    // itself. The 1000 samples would give a far higher count if measuring depended on them.
    const TextMeasure counting = [&](const std::string& text) {
        ++calls;
        return FixedWidthText(text);
    };
    LayoutTrafficGraph(SteadySpan(1e6, 1000), false, 640, 400, counting);
    // Five grid labels, seven time labels ("300 s" ... "0 s" and "150 s"), two legend labels.
    EXPECT_EQ(calls, 14);
}

TEST(LayoutTrafficGraphTest, NarrowPlotsSpaceTheTimeTicksWider)
{
    const struct {
        int width;
        std::vector<std::string> labels;
    } cases[] = {
        {370, {"300 s", "240 s", "180 s", "120 s", "60 s", "0 s"}},
        {140, {"300 s", "150 s", "0 s"}},
        {100, {"300 s", "0 s"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const TrafficPicture picture =
            LayoutTrafficGraph(SteadySpan(1000, 10), false, c.width, 142, FixedWidthText);
        ASSERT_TRUE(picture.hasPlot);
        std::vector<std::string> labels;
        for (const AxisMark& tick : picture.timeTicks) {
            labels.push_back(tick.label.text);
        }
        EXPECT_EQ(labels, c.labels);
    }
}

TEST(LayoutTrafficGraphTest, AClientAreaWithoutRoomForAPlotDrawsNothing)
{
    // At width 70 the right edge, 70 - 20, falls on the left edge at 50; at height 42 the bottom,
    // 42 - 33, falls on the top at 9. A plot of zero size counts as no room, as does a negative
    // width.
    const struct {
        int width;
        int height;
    } cases[] = {{0, 0}, {-10, 200}, {70, 400}, {640, 42}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const TrafficPicture picture =
            LayoutTrafficGraph(SteadySpan(1000, 10), false, c.width, c.height, FixedWidthText);
        EXPECT_FALSE(picture.hasPlot);
        EXPECT_TRUE(picture.gridLines.empty());
        EXPECT_TRUE(picture.timeTicks.empty());
        EXPECT_TRUE(picture.lines.empty());
        EXPECT_TRUE(picture.legend.empty());
    }
    // The smallest that fit: a plot 1 px wide (x 50 to 51) and 1 px high (y 9 to 10).
    EXPECT_TRUE(LayoutTrafficGraph(SteadySpan(1000, 10), false, 71, 400, FixedWidthText).hasPlot);
    EXPECT_TRUE(LayoutTrafficGraph(SteadySpan(1000, 10), false, 640, 43, FixedWidthText).hasPlot);
}

}  // namespace
