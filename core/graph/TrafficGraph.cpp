#include "core/graph/TrafficGraph.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "core/graph/RateText.h"

namespace {

// Distances in 96-dpi pixels.
constexpr int kMargin = 4;
constexpr int kLabelGap = 4;  // between a grid label and the plot, and between time labels
constexpr int kTickLength = 4;
constexpr int kRowGap = 2;
constexpr int kLegendSampleLength = 24;
constexpr int kLegendTextGap = 4;
constexpr int kLegendEntryGap = 16;
// A dashed line: dashes of kDashLength along the line, kDashPeriod apart.
constexpr int kDashLength = 6;
constexpr int kDashPeriod = 12;

constexpr int kSpanSeconds = static_cast<int>(kTrafficSpanMs / 1000);

struct MeasuredText {
    std::string text;
    TextSize size;
};

MeasuredText Measure(const TextMeasure& measure, std::string text)
{
    const TextSize size = measure(text);
    return {std::move(text), size};
}

PlacedText Place(const MeasuredText& measured, int x, int y)
{
    return {measured.text, x, y, measured.size.width, measured.size.height};
}

const MeasuredText* FindText(const std::vector<MeasuredText>& texts, const std::string& text)
{
    const auto found =
        std::find_if(texts.begin(), texts.end(), [&](const MeasuredText& t) { return t.text == text; });
    return found == texts.end() ? nullptr : &*found;
}

std::string SecondsAgoText(int seconds)
{
    return std::to_string(seconds) + " s";
}

// Whether a reading falls on the plot: not after now, and no more columns
// before now than the plot is wide (a reading on the left edge is shown).
bool Shown(const TrafficSpan& span, const TrafficSample& sample, int plotWidth)
{
    return sample.timeMs <= span.nowMs &&
           ColumnOf(span.nowMs, plotWidth) - ColumnOf(sample.timeMs, plotWidth) <= plotWidth;
}

// Over the span's time, whatever the width: the scale decides the labels,
// and so the plot's width.
double HighestInSpan(const TrafficSpan& span)
{
    double highest = 0;
    for (const TrafficSample& sample : span.samples) {
        const bool inSpan = sample.timeMs >= span.nowMs - kTrafficSpanMs && sample.timeMs <= span.nowMs;
        if (inSpan && !sample.IsGap()) {
            highest = std::max({highest, sample.inBytesPerSec, sample.outBytesPerSec});
        }
    }
    return highest;
}

// Integer rounding of part / whole x pixels, for part from 0 to whole.
int Scaled(int64_t part, int64_t whole, int pixels)
{
    return static_cast<int>((2 * part * pixels + whole) / (2 * whole));
}

int PlotWidth(const TrafficPicture& picture)
{
    return picture.right - picture.left;
}

int XOf(const TrafficPicture& picture, int64_t timeMs)
{
    return picture.right - static_cast<int>(picture.nowColumn - ColumnOf(timeMs, PlotWidth(picture)));
}

int YOf(const TrafficPicture& picture, double bytesPerSec)
{
    const double share = bytesPerSec / picture.scale.topBytesPerSec;
    return picture.bottom - static_cast<int>(std::lround(share * (picture.bottom - picture.top)));
}

int64_t FloorMod(int64_t value, int64_t divisor)
{
    const int64_t rest = value % divisor;
    return rest < 0 ? rest + divisor : rest;
}

PixelPoint Along(PixelPoint from, PixelPoint to, double share)
{
    return {from.x + static_cast<int>(std::lround(share * (to.x - from.x))),
            from.y + static_cast<int>(std::lround(share * (to.y - from.y)))};
}

// Where the line from `from` to `to` is inside `box`, as shares of its
// length (Liang and Barsky's clipping); none when it misses the box.
std::optional<std::pair<double, double>> InsideShares(PixelPoint from, PixelPoint to, const PixelRect& box)
{
    double low = 0;
    double high = 1;
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double edges[4][2] = {{-dx, static_cast<double>(from.x - box.left)},
                                {dx, static_cast<double>(box.right - from.x)},
                                {-dy, static_cast<double>(from.y - box.top)},
                                {dy, static_cast<double>(box.bottom - from.y)}};
    for (const auto& [towards, room] : edges) {
        if (towards == 0) {
            if (room < 0)
                return std::nullopt;
            continue;
        }
        const double share = room / towards;
        if (towards < 0)
            low = std::max(low, share);
        else
            high = std::min(high, share);
    }
    if (low > high)
        return std::nullopt;
    return std::make_pair(low, high);
}

// The dashes of the line from `from` (in column fromColumn) to `to`, as
// far as it is inside `box`. Each line starts the pattern where its first
// column is in it: a horizontal line carries it on unbroken, and the same
// line moved sideways by whole columns has the same dashes. A reading far
// above the scale (one that left the span) makes a line millions of pixels
// long: only its dashes near the box are worked out.
void AddDashes(Strokes& strokes, PixelPoint from, PixelPoint to, int64_t fromColumn, const PixelRect& box)
{
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    const auto inside = InsideShares(from, to, box);
    if (length == 0 || !inside) {
        return;
    }
    const double first = inside->first * length;
    const double last = inside->second * length;
    double at = -static_cast<double>(FloorMod(fromColumn, kDashPeriod));
    if (first > at + kDashPeriod)
        at += std::floor((first - at) / kDashPeriod) * kDashPeriod;
    for (; at < length && at <= last; at += kDashPeriod) {
        const double start = std::max(at, 0.0);
        const double end = std::min(at + kDashLength, length);
        if (end > start) {
            const PixelPoint a = Along(from, to, start / length);
            const PixelPoint b = Along(from, to, end / length);
            if (a.x != b.x || a.y != b.y) {
                strokes.push_back({a, b});
            }
        }
    }
}

// A run of points as the pen draws it; x + columnOffset is a point's
// column. Only its first point (the reading before the plot's left edge)
// can lie far outside `box`: a solid line starts where it enters the box.
void AddStrokes(Strokes& strokes, int64_t columnOffset, PenStyle pen, std::vector<PixelPoint> run,
                const PixelRect& box)
{
    if (run.size() == 1) {
        strokes.push_back({run[0], {run[0].x + 1, run[0].y}});
        return;
    }
    if (pen == PenStyle::Solid) {
        if (const auto inside = InsideShares(run[0], run[1], box); inside && inside->first > 0)
            run[0] = Along(run[0], run[1], inside->first);
        strokes.push_back(std::move(run));
        return;
    }
    for (size_t i = 1; i < run.size(); ++i) {
        AddDashes(strokes, run[i - 1], run[i], run[i - 1].x + columnOffset, box);
    }
}

// Where the plot's lines may reach, with room to spare around the plot.
PixelRect LineBox(const TrafficPicture& picture)
{
    constexpr int kRoom = 16;
    return {picture.left - kRoom, picture.top - kRoom, picture.right + kRoom, picture.bottom + kRoom};
}

PlotLine LineOf(const TrafficPicture& picture, const TrafficSpan& span, TrafficDirection direction,
                int linesFromX)
{
    PlotLine line{direction, PenOf(direction), {}, {}};
    const int plotWidth = PlotWidth(picture);
    const int fromX = std::max(linesFromX, INT_MIN + kStrokeMargin) - kStrokeMargin;
    // The reading before the first shown one, while no gap follows it: the
    // line comes in from the left edge (or from left of fromX).
    std::optional<PixelPoint> before;
    std::vector<PixelPoint> drawn;
    bool inRun = false;
    for (const TrafficSample& sample : span.samples) {
        if (sample.timeMs > span.nowMs) {
            continue;
        }
        const PixelPoint point{XOf(picture, sample.timeMs), YOf(picture, RateOf(sample, direction))};
        if (!Shown(span, sample, plotWidth) || point.x < fromX) {
            before = sample.IsGap() ? std::nullopt : std::optional<PixelPoint>(point);
            continue;
        }
        if (sample.IsGap()) {
            if (inRun) {
                AddStrokes(line.strokes, picture.nowColumn - picture.right, line.pen, drawn,
                           LineBox(picture));
            }
            inRun = false;
            before.reset();
            continue;
        }
        if (!inRun) {
            line.runs.emplace_back();
            drawn.clear();
            if (before) {
                drawn.push_back(*before);
                before.reset();
            }
            inRun = true;
        }
        line.runs.back().push_back(point);
        drawn.push_back(point);
    }
    if (inRun) {
        AddStrokes(line.strokes, picture.nowColumn - picture.right, line.pen, drawn, LineBox(picture));
    }
    return line;
}

// The shortest step whose labels fit side by side, or else the longest.
int TimeTickStep(int plotWidth, int labelWidth)
{
    for (const int step : kTimeTickSteps) {
        if (Scaled(step, kSpanSeconds, plotWidth) >= labelWidth + kLabelGap) {
            return step;
        }
    }
    return kTimeTickSteps.back();
}

int WidestOf(const std::vector<MeasuredText>& texts)
{
    int widest = 0;
    for (const MeasuredText& text : texts) {
        widest = std::max(widest, text.size.width);
    }
    return widest;
}

int TallestOf(const std::vector<MeasuredText>& texts, int tallest)
{
    for (const MeasuredText& text : texts) {
        tallest = std::max(tallest, text.size.height);
    }
    return tallest;
}

// Each grid line across the plot, its label right-aligned left of it.
void AddGridLines(TrafficPicture& picture, const std::vector<MeasuredText>& labels)
{
    for (int line = 0; line <= picture.scale.intervals; ++line) {
        const MeasuredText& label = labels[line];
        const int y = picture.bottom - Scaled(line, picture.scale.intervals, picture.bottom - picture.top);
        picture.gridLines.push_back(
            {{picture.left, y},
             {picture.right, y},
             Place(label, picture.left - kLabelGap - label.size.width, y - label.size.height / 2)});
    }
}

// Marks under the plot, each label centred under its mark.
// They stay where they are as time goes on: only the plot moves.
void AddTimeTicks(TrafficPicture& picture, const std::vector<MeasuredText>& labels, int labelTop)
{
    const int step = TimeTickStep(PlotWidth(picture), WidestOf(labels));
    for (int seconds = kSpanSeconds; seconds >= 0; seconds -= step) {
        const MeasuredText& label = *FindText(labels, SecondsAgoText(seconds));
        const int x = picture.right - Scaled(seconds, kSpanSeconds, PlotWidth(picture));
        picture.timeTicks.push_back({{x, picture.bottom},
                                     {x, picture.bottom + kTickLength},
                                     Place(label, x - label.size.width / 2, labelTop)});
    }
}

// Side by side from the plot's left edge: a sample of the pen, then the name.
void AddLegend(TrafficPicture& picture, const std::vector<MeasuredText>& labels, int top, int textHeight)
{
    int x = picture.left;
    for (size_t i = 0; i < kTrafficDirections.size(); ++i) {
        const int sampleY = top + textHeight / 2;
        const int textX = x + kLegendSampleLength + kLegendTextGap;
        LegendEntry entry{kTrafficDirections[i],
                          PenOf(kTrafficDirections[i]),
                          {x, sampleY},
                          {x + kLegendSampleLength, sampleY},
                          {},
                          Place(labels[i], textX, top)};
        // Its dashes stay as they are while the plot's move on.
        AddStrokes(entry.strokes, 0, entry.pen, {entry.sampleFrom, entry.sampleTo},
                   {entry.sampleFrom.x, entry.sampleFrom.y, entry.sampleTo.x, entry.sampleTo.y});
        picture.legend.push_back(std::move(entry));
        x = textX + labels[i].size.width + kLegendEntryGap;
    }
}

}  // namespace

int64_t ColumnOf(int64_t timeMs, int plotWidth)
{
    const int64_t scaled = timeMs * plotWidth;
    return scaled / kTrafficSpanMs - (scaled % kTrafficSpanMs < 0 ? 1 : 0);
}

RateScale ScaleOf(const TrafficSpan& span, bool bits)
{
    return ChooseScale(HighestInSpan(span), bits);
}

PixelRect PlotPixels(const TrafficPicture& picture)
{
    return {picture.left, picture.top - 1, picture.right + 1, picture.bottom + 1};
}

std::vector<PixelPoint> StrokeWithin(const std::vector<PixelPoint>& stroke, int fromX, int toX)
{
    if (stroke.empty()) {
        return {};
    }
    fromX -= kStrokeMargin;
    toX += kStrokeMargin;
    auto first = stroke.begin();
    while (first + 1 != stroke.end() && (first + 1)->x < fromX) {
        ++first;
    }
    auto end = first + 1;
    while (end != stroke.end() && (end - 1)->x <= toX) {
        ++end;
    }
    const auto [lowest, highest] =
        std::minmax_element(first, end, [](PixelPoint a, PixelPoint b) { return a.x < b.x; });
    if (highest->x < fromX || lowest->x > toX) {
        return {};
    }
    return {first, end};
}

PenStyle PenOf(TrafficDirection direction)
{
    return direction == TrafficDirection::Received ? PenStyle::Solid : PenStyle::Dashed;
}

TrafficPicture LayoutTrafficGraph(const TrafficSpan& span, bool bits, int width, int height,
                                  const TextMeasure& measure, int linesFromX)
{
    return LayoutTrafficGraph(span, ScaleOf(span, bits), bits, width, height, measure, linesFromX);
}

TrafficPicture LayoutTrafficGraph(const TrafficSpan& span, const RateScale& scale, bool bits, int width,
                                  int height, const TextMeasure& measure, int linesFromX)
{
    TrafficPicture picture;
    picture.width = width;
    picture.height = height;
    picture.bits = bits;
    picture.scale = scale;

    std::vector<MeasuredText> gridLabels;
    for (int line = 0; line <= picture.scale.intervals; ++line) {
        gridLabels.push_back(Measure(measure, FormatScaleLabel(picture.scale.LineValue(line), bits)));
    }
    // Every label any tick step uses, so the margins do not depend on the step.
    std::vector<MeasuredText> timeLabels;
    for (const int step : kTimeTickSteps) {
        for (int seconds = kSpanSeconds; seconds >= 0; seconds -= step) {
            if (FindText(timeLabels, SecondsAgoText(seconds)) == nullptr) {
                timeLabels.push_back(Measure(measure, SecondsAgoText(seconds)));
            }
        }
    }
    std::vector<MeasuredText> legendLabels;
    for (const TrafficDirection direction : kTrafficDirections) {
        legendLabels.push_back(Measure(measure, DirectionName(direction)));
    }
    const int textHeight = TallestOf(legendLabels, TallestOf(timeLabels, TallestOf(gridLabels, 0)));
    const int halfText = (textHeight + 1) / 2;
    const int halfTimeLabel = (WidestOf(timeLabels) + 1) / 2;

    // Grid labels to the left (centred on their lines), time labels and the
    // legend below, each in a row of its own.
    picture.left = kMargin + std::max(WidestOf(gridLabels) + kLabelGap, halfTimeLabel);
    picture.right = width - 1 - kMargin - halfTimeLabel;
    picture.top = kMargin + halfText;
    const int belowPlot = std::max(kTickLength, halfText) + kRowGap + textHeight + kRowGap + textHeight;
    picture.bottom = height - kMargin - belowPlot;
    if (picture.right <= picture.left || picture.bottom <= picture.top) {
        return TrafficPicture{};
    }
    picture.hasPlot = true;
    picture.nowColumn = ColumnOf(span.nowMs, PlotWidth(picture));

    AddGridLines(picture, gridLabels);
    const int timeLabelTop = picture.bottom + std::max(kTickLength, halfText) + kRowGap;
    AddTimeTicks(picture, timeLabels, timeLabelTop);
    AddLegend(picture, legendLabels, timeLabelTop + textHeight + kRowGap, textHeight);
    for (const TrafficDirection direction : kTrafficDirections) {
        picture.lines.push_back(LineOf(picture, span, direction, linesFromX));
    }
    return picture;
}
