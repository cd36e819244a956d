// The graph moves its plot sideways instead of drawing it all again; these
// check that what it then shows is what a whole new picture would show.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/graph/GraphUpdate.h"
#include "core/graph/TrafficGraph.h"

namespace {

TextSize FixedWidthText(const std::string& text)
{
    return {6 * static_cast<int>(text.size()), 10};
}

// A reading every `stepMs` from 0 to `nowMs`, rates going up and down by
// the reading's number (never above 1000 B/s), sent half of received.
// `gapAt` (ms) starts a new run.
TrafficSpan Readings(int64_t nowMs, int64_t stepMs, int64_t gapAt = -1)
{
    TrafficSpan span;
    span.nowMs = nowMs;
    for (int64_t t = 0; t <= nowMs; t += stepMs) {
        const double rate = 100.0 * static_cast<double>((t / stepMs) % 11);
        span.samples.push_back(
            {t, t == 0 || t == gapAt ? 0u : static_cast<uint32_t>(stepMs), rate, rate / 2});
    }
    return span;
}

using Segment = std::tuple<int, int, int, int>;

// Every line drawn between x fromX and toX, moved `dx` sideways.
std::set<Segment> SegmentsBetween(const TrafficPicture& picture, int fromX, int toX, int dx)
{
    std::set<Segment> segments;
    for (const PlotLine& line : picture.lines) {
        for (const auto& stroke : line.strokes) {
            for (size_t i = 1; i < stroke.size(); ++i) {
                const PixelPoint a = stroke[i - 1], b = stroke[i];
                if (std::max(a.x, b.x) + dx >= fromX && std::min(a.x, b.x) + dx <= toX) {
                    segments.insert({a.x + dx, a.y, b.x + dx, b.y});
                }
            }
        }
    }
    return segments;
}

TEST(GraphUpdateTest, AMovedPlotShowsWhatANewPictureDraws)
{
    // 600 px of plot: 2 columns a second. Readings each second, each 700 ms
    // and each 2.5 s; one run broken by a gap.
    const struct {
        int64_t stepMs;
        int64_t gapAt;
        int64_t laterMs;  // the time that goes on
    } cases[] = {
        {1000, -1, 1000}, {700, -1, 700}, {2500, 302500, 5000}, {1000, 351000, 1000}, {1000, -1, 30000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stepMs) + " ms, then " + std::to_string(c.laterMs) + " ms on");
        // The span's now is its newest reading's time.
        const int64_t before = 350000;
        const TrafficPicture shown =
            LayoutTrafficGraph(Readings(before, c.stepMs, c.gapAt), false, 680, 200, FixedWidthText);
        const TrafficSpan laterSpan = Readings(before + c.laterMs, c.stepMs, c.gapAt);
        const GraphUpdate update = PlanGraphUpdate(shown, laterSpan, false, 680, 200);
        ASSERT_FALSE(update.whole);
        const TrafficPicture later = LayoutTrafficGraph(laterSpan, false, 680, 200, FixedWidthText);
        ASSERT_EQ(later.left, shown.left);
        ASSERT_EQ(later.right, shown.right);
        EXPECT_EQ(update.shift, later.nowColumn - shown.nowColumn);
        EXPECT_GT(update.shift, 0);

        // Left of what is drawn again, the moved pixels are the new picture's.
        const PixelRect plot = PlotPixels(later);
        EXPECT_EQ(update.moved.left, plot.left);
        EXPECT_EQ(update.moved.right, plot.right);
        EXPECT_EQ(update.moved.top, plot.top);
        EXPECT_EQ(update.moved.bottom, plot.bottom);
        EXPECT_EQ(update.redrawn.right, plot.right);
        EXPECT_EQ(update.redrawn.top, plot.top);
        EXPECT_EQ(update.redrawn.bottom, plot.bottom);
        const int keptTo = update.redrawn.left - 1;
        const std::set<Segment> moved = SegmentsBetween(shown, plot.left, keptTo, -update.shift);
        EXPECT_FALSE(moved.empty());
        EXPECT_EQ(moved, SegmentsBetween(later, plot.left, keptTo, 0));
        // What is drawn again holds all that is new: the lines after the
        // reading that was the newest.
        const int lastShownX = later.right - update.shift;
        for (const Segment& segment : SegmentsBetween(later, lastShownX + 1, later.right, 0)) {
            EXPECT_GE(std::min(std::get<0>(segment), std::get<2>(segment)), update.redrawn.left + 2);
        }
    }
}

TEST(GraphUpdateTest, ALayoutOfTheNewestColumnsDrawsThereWhatAWholeOneDraws)
{
    for (const int64_t stepMs : {1000, 300, 2500}) {
        SCOPED_TRACE(stepMs);
        const TrafficSpan span = Readings(350000, stepMs, 349000);
        const TrafficPicture whole = LayoutTrafficGraph(span, false, 680, 200, FixedWidthText);
        for (const int fromX : {whole.right - 4, whole.right - 40, whole.left + 1}) {
            SCOPED_TRACE(fromX);
            const TrafficPicture part = LayoutTrafficGraph(span, false, 680, 200, FixedWidthText, fromX);
            EXPECT_EQ(SegmentsBetween(part, fromX, whole.right + 1, 0),
                      SegmentsBetween(whole, fromX, whole.right + 1, 0));
            size_t wholeStrokes = 0, partStrokes = 0;
            for (size_t l = 0; l < 2; ++l) {
                wholeStrokes += whole.lines[l].strokes.size();
                partStrokes += part.lines[l].strokes.size();
            }
            if (fromX > whole.right - 50) {
                EXPECT_LT(partStrokes, wholeStrokes / 4) << "only what draws near";
            }
        }
    }
}

TEST(GraphUpdateTest, AnythingButTimeGoingOnDrawsTheWholePicture)
{
    const TrafficSpan span = Readings(400000, 1000);
    const TrafficPicture shown = LayoutTrafficGraph(span, false, 680, 200, FixedWidthText);
    // A reading 20 times higher than any: a new scale, new labels.
    TrafficSpan higher = Readings(401000, 1000);
    higher.samples.back().inBytesPerSec = 20000;
    // The "Update" button pressed within the same column: nothing moves, the
    // newest line's end is drawn again.
    TrafficSpan sameColumn = span;
    sameColumn.nowMs += 100;
    sameColumn.samples.push_back({sameColumn.nowMs, 100, 300, 150});
    const struct {
        const char* what;
        TrafficSpan span;
        bool bits;
        int width;
        int height;
        bool whole;
    } cases[] = {
        {"time going on", Readings(401000, 1000), false, 680, 200, false},
        {"the same column", sameColumn, false, 680, 200, false},
        {"bits", Readings(401000, 1000), true, 680, 200, true},
        {"wider", Readings(401000, 1000), false, 681, 200, true},
        {"taller", Readings(401000, 1000), false, 680, 201, true},
        {"a new scale", higher, false, 680, 200, true},
        {"time going back", Readings(399000, 1000), false, 680, 200, true},
        {"more than the plot's width on", Readings(701000, 1000), false, 680, 200, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const GraphUpdate update = PlanGraphUpdate(shown, c.span, c.bits, c.width, c.height);
        EXPECT_EQ(update.whole, c.whole);
        if (std::string(c.what) == "the same column") {
            EXPECT_EQ(update.shift, 0);
            EXPECT_EQ(update.redrawn.left, shown.right - 2);
        }
    }
    EXPECT_TRUE(PlanGraphUpdate(TrafficPicture{}, span, false, 680, 200).whole) << "nothing shown yet";
}

TEST(TrafficGraphStrokesTest, DashesKeepTheirPlaceAlongTheTimeAxis)
{
    // A steady 500 B/s sent: a horizontal dashed line.
    TrafficSpan span;
    span.nowMs = 400000;
    for (int64_t t = 0; t <= span.nowMs; t += 1000) {
        span.samples.push_back({t, t == 0 ? 0u : 1000u, 1000, 500});
    }
    const TrafficPicture picture = LayoutTrafficGraph(span, false, 680, 200, FixedWidthText);
    const PlotLine& sent = picture.lines[1];
    ASSERT_EQ(sent.pen, PenStyle::Dashed);
    ASSERT_GT(sent.strokes.size(), 40u);
    for (const auto& dash : sent.strokes) {
        ASSERT_EQ(dash.size(), 2u);
        // Each dash lies in one of the columns 12k to 12k + 6.
        const int64_t firstColumn = picture.nowColumn - (picture.right - dash[0].x);
        EXPECT_LE(firstColumn % 12 + (dash[1].x - dash[0].x), 6) << dash[0].x;
        EXPECT_EQ(dash[0].y, dash[1].y);
    }
    // The received line is solid: its run as one stroke, from the reading
    // before the left edge.
    const PlotLine& received = picture.lines[0];
    ASSERT_EQ(received.strokes.size(), 1u);
    EXPECT_LT(received.strokes[0].front().x, picture.left);
    EXPECT_EQ(received.strokes[0].size(), received.runs[0].size() + 1);
    // The legend's dashed sample is dashed, the solid one whole.
    EXPECT_EQ(picture.legend[0].strokes.size(), 1u);
    EXPECT_GE(picture.legend[1].strokes.size(), 2u);
}

TEST(TrafficGraphStrokesTest, StrokeWithinKeepsWhatDrawsThereAndItsNeighbours)
{
    const std::vector<PixelPoint> stroke = {{10, 0}, {20, 5}, {30, 0}, {40, 5}, {50, 0}};
    const struct {
        int fromX;
        int toX;
        std::vector<int> xs;  // of the points kept
    } cases[] = {
        {25, 26, {20, 30}},      // inside one line, its two ends
        {24, 35, {20, 30, 40}},  // from the last point left of 21 to the first right of 38
        {0, 100, {10, 20, 30, 40, 50}},
        {60, 70, {}},      // past its end
        {0, 7, {10, 20}},  // its first point within 3 of 7
        {0, 5, {}},
        {-20, -10, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.fromX) + " to " + std::to_string(c.toX));
        std::vector<int> xs;
        for (const PixelPoint& point : StrokeWithin(stroke, c.fromX, c.toX))
            xs.push_back(point.x);
        EXPECT_EQ(xs, c.xs);
    }
}

}  // namespace
