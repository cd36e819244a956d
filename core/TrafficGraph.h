// What the traffic graph draws, worked out without any toolkit: a backend
// draws these primitives as they are, so every platform shows the same
// picture. Colours are the window's choice; line patterns are set here.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/RateScale.h"
#include "core/TrafficTypes.h"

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

enum class PenStyle { Solid, Dashed };

PenStyle PenOf(TrafficDirection direction);

// A line from one pixel to another, both drawn, and its label.
struct AxisMark {
    PixelPoint from;
    PixelPoint to;
    PlacedText label;
};

struct LegendEntry {
    PenStyle pen = PenStyle::Solid;
    PixelPoint sampleFrom;  // a short line in the entry's pen
    PixelPoint sampleTo;
    PlacedText label;
};

// One direction's points; a gap ends a run. A run of one point is a reading
// between gaps: draw it as a dot.
struct PlotLine {
    TrafficDirection direction = TrafficDirection::Received;
    PenStyle pen = PenStyle::Solid;
    std::vector<std::vector<PixelPoint>> runs;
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
    std::vector<AxisMark> gridLines;  // from 0 up, across the plot
    std::vector<AxisMark> timeTicks;  // oldest first, marks under the plot
    std::vector<LegendEntry> legend;  // received, then sent
    std::vector<PlotLine> lines;      // received, then sent
};

// The picture for a client area of width x height 96-dpi pixels. Samples
// outside the span's last kTrafficSpanMs are not shown. Calls measure at
// most once for each label (at most 14 times).
TrafficPicture LayoutTrafficGraph(const TrafficSpan& span, bool bits, int width, int height,
                                  const TextMeasure& measure);
