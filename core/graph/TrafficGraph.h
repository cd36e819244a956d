// What the traffic graph draws, worked out without any toolkit: a backend
// draws these primitives as they are, so every platform shows the same
// picture. Colours are the window's choice; line patterns are set here.
#pragma once

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "core/graph/RateScale.h"
#include "core/history/TrafficTypes.h"

struct TextSize {
    int width = 0;
    int height = 0;
};

// Measures a text in the graph's font, in 96-dpi pixels.
using TextMeasure = std::function<TextSize(const std::string& text)>;

struct PixelPoint {
    int x = 0;
    int y = 0;
};

// A text and its box: its pixels are x to x + width - 1, y to y + height - 1.
struct PlacedText {
    std::string text;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Pixels x from left to right - 1, y from top to bottom - 1.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Polylines drawn with a solid pen; two points draw one line.
using Strokes = std::vector<std::vector<PixelPoint>>;

enum class PenStyle { Solid, Dashed };

PenStyle PenOf(TrafficDirection direction);

// A line from one pixel to another, both drawn, and its label.
struct AxisMark {
    PixelPoint from;
    PixelPoint to;
    PlacedText label;
};

struct LegendEntry {
    TrafficDirection direction = TrafficDirection::Received;
    PenStyle pen = PenStyle::Solid;
    PixelPoint sampleFrom;  // a short line in the entry's pen
    PixelPoint sampleTo;
    Strokes strokes;  // that line, as drawn
    PlacedText label;
};

// One direction's points; a gap ends a run. A run of one point is a reading
// between gaps, drawn as a dot.
struct PlotLine {
    TrafficDirection direction = TrafficDirection::Received;
    PenStyle pen = PenStyle::Solid;
    std::vector<std::vector<PixelPoint>> runs;
    // What is drawn: the runs, joined to the reading before the plot's left
    // edge (drawn clipped to PlotPixels), each dash of a dashed line on its
    // own. Dashes keep their place along the time axis, so a plot moved
    // sideways by whole columns shows the dashes a new picture would.
    Strokes strokes;
};

struct TrafficPicture {
    // False when the client area has no room for a plot: nothing to draw.
    bool hasPlot = false;
    // Edges are pixels on the axes: a rate of 0 is on bottom, the scale's
    // top on top; kTrafficSpanMs before the span's now on left, now on right.
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    RateScale scale;
    // What the picture was laid out for.
    int width = 0;
    int height = 0;
    bool bits = false;
    // Time runs in whole columns of kTrafficSpanMs / (right - left) ms,
    // counted from time 0: the reading of column c is at
    // x = right - (nowColumn - c). One more column moves every point one
    // pixel left and nothing else.
    int64_t nowColumn = 0;
    std::vector<AxisMark> gridLines;  // from 0 up, across the plot
    std::vector<AxisMark> timeTicks;  // oldest first, marks under the plot
    std::vector<LegendEntry> legend;  // received, then sent
    std::vector<PlotLine> lines;      // received, then sent
};

// The column of timeMs in a plot `plotWidth` pixels wide.
int64_t ColumnOf(int64_t timeMs, int plotWidth);

// The vertical scale for the span's last kTrafficSpanMs.
RateScale ScaleOf(const TrafficSpan& span, bool bits);

// Every pixel the lines may draw on: the plot, and the row above it that a
// line at the scale's top covers. Only the lines and the horizontal grid
// lines (which span it from side to side) draw there.
PixelRect PlotPixels(const TrafficPicture& picture);

// The part of `stroke` that draws anything between x fromX and toX: from
// the last point left of fromX - kStrokeMargin to the first right of
// toX + kStrokeMargin, so that its ends and their caps lie outside. Empty
// when no part of it comes near.
constexpr int kStrokeMargin = 3;
std::vector<PixelPoint> StrokeWithin(const std::vector<PixelPoint>& stroke, int fromX, int toX);

// The picture for a client area of width x height 96-dpi pixels. Samples
// outside the span's last kTrafficSpanMs are not shown. Calls measure at
// most once for each label (at most 14 times). With linesFromX, the lines
// hold only what draws from there rightwards (StrokeWithin): a paint of
// the plot's newest columns lays out a few readings, not all.
TrafficPicture LayoutTrafficGraph(const TrafficSpan& span, bool bits, int width, int height,
                                  const TextMeasure& measure, int linesFromX = INT_MIN);
// The same with the scale already worked out (ScaleOf(span, bits)).
TrafficPicture LayoutTrafficGraph(const TrafficSpan& span, const RateScale& scale, bool bits, int width,
                                  int height, const TextMeasure& measure, int linesFromX = INT_MIN);
