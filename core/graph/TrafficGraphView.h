// The traffic graph as a window keeps it on the screen. Each refresh hands
// it the shown interface's points; it works out the scale once, compares
// with the picture on the screen and says what to scroll and invalidate.
// Each paint hands it the rectangle being painted; it says what to draw
// there. The window only maps that to its canvas.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/graph/GraphUpdate.h"
#include "core/graph/TrafficGraph.h"

// What one paint draws, in this order: the painted rectangle filled with
// the window's colour, the axis marks (with their labels and the legend
// only when the paint is not inside the plot), then the lines, clipped to
// linesClip and cut to the strokes that reach the painted rectangle.
struct GraphDrawing {
    PixelRect fill;
    bool hasPlot = false;
    bool labels = false;
    std::vector<AxisMark> marks;  // grid lines, then time ticks
    std::vector<LegendEntry> legend;
    PixelRect linesClip;
    std::vector<PlotLine> lines;  // only their strokes that reach `fill`
};

class TTrafficGraphView {
public:
    // New points, unit or size. The picture on the screen moves when only
    // time went on; otherwise all of it is drawn again.
    GraphUpdate Update(TrafficSpan span, bool bits, int width, int height);
    // The picture on the screen is not what it was (another interface): the
    // next update draws all of it.
    void Forget() { onScreen_.reset(); }

    // What to draw in `painted`, the labels measured by `measure` (96-dpi
    // pixels) only when a paint reaches beyond the plot.
    GraphDrawing Draw(const PixelRect& painted, const TextMeasure& measure);

    const TrafficSpan& Span() const { return span_; }

private:
    TrafficSpan span_;
    bool bits_ = false;
    int width_ = 0;
    int height_ = 0;
    RateScale scale_;
    // The picture on the screen, its nowColumn where its pixels are; none
    // while a whole paint is due.
    std::optional<TrafficPicture> onScreen_;
    // The labels' sizes, measured again by each whole paint.
    std::map<std::string, TextSize> textSizes_;
};
