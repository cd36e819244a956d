#include "core/graph/TrafficGraphView.h"

#include <climits>
#include <utility>

namespace {

bool Inside(const PixelRect& inner, const PixelRect& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

}  // namespace

GraphUpdate TTrafficGraphView::Update(TrafficSpan span, bool bits, int width, int height)
{
    span_ = std::move(span);
    bits_ = bits;
    width_ = width;
    height_ = height;
    scale_ = ScaleOf(span_, bits);
    const GraphUpdate update =
        onScreen_ ? PlanGraphUpdate(*onScreen_, scale_, span_.nowMs, bits, width, height) : GraphUpdate{};
    if (update.whole)
        onScreen_.reset();
    else
        // The pixels move now; the paint then draws what they uncovered.
        onScreen_->nowColumn += update.shift;
    return update;
}

GraphDrawing TTrafficGraphView::Draw(const PixelRect& painted, const TextMeasure& measure)
{
    // A paint inside the plot of the picture on the screen (new columns, or
    // a window uncovering part of it) keeps its labels and their sizes.
    const bool plotOnly = onScreen_ && onScreen_->width == width_ && onScreen_->height == height_ &&
                          Inside(painted, PlotPixels(*onScreen_));
    if (!plotOnly)
        textSizes_.clear();
    const TextMeasure cached = [this, &measure](const std::string& text) {
        const auto known = textSizes_.find(text);
        return known != textSizes_.end() ? known->second : (textSizes_[text] = measure(text));
    };
    TrafficPicture picture =
        LayoutTrafficGraph(span_, scale_, bits_, width_, height_, cached, plotOnly ? painted.left : INT_MIN);
    GraphDrawing drawing;
    drawing.fill = painted;
    drawing.hasPlot = picture.hasPlot;
    drawing.labels = !plotOnly;
    if (picture.hasPlot) {
        // The marks reach into the plot's edge rows (the time ticks' tops):
        // they are drawn again with it, their labels not.
        drawing.marks = picture.gridLines;
        drawing.marks.insert(drawing.marks.end(), picture.timeTicks.begin(), picture.timeTicks.end());
        if (!plotOnly)
            drawing.legend = picture.legend;
        drawing.linesClip = PlotPixels(picture);
        for (const PlotLine& line : picture.lines) {
            PlotLine near = line;
            near.strokes.clear();
            for (const std::vector<PixelPoint>& stroke : line.strokes) {
                std::vector<PixelPoint> part = StrokeWithin(stroke, painted.left, painted.right - 1);
                if (!part.empty())
                    near.strokes.push_back(std::move(part));
            }
            drawing.lines.push_back(std::move(near));
        }
    }
    onScreen_ = std::move(picture);
    return drawing;
}
