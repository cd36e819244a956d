/*
 * Turns a span of rate samples and the size of a client area into the lines, marks and placed
 * texts of one picture. LayoutTrafficGraph picks the scale from the highest visible rate, measures
 * the labels, and derives the plot's edges from their sizes. Only then are grid, time marks,
 * legend and curves added, because their helpers read the edges and the scale from the picture. An
 * area too small for a plot yields an empty picture.
 */
#include "core/TrafficGraph.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/RateText.h"

namespace {

// Distances in 96-dpi pixels.
constexpr int kMargin = 4;
constexpr int kLabelGap = 4;  // between a grid label and the plot, and between time labels
constexpr int kTickLength = 4;
constexpr int kRowGap = 2;
constexpr int kLegendSampleLength = 24;
constexpr int kLegendTextGap = 4;
constexpr int kLegendEntryGap = 16;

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

// Both ends count, so a sample exactly kTrafficSpanMs old still lands on the left edge. LineOf
// checks this before XOf, which would place an older sample left of the plot.
bool Shown(const TrafficSpan& span, const TrafficSample& sample)
{
    return sample.timeMs >= span.nowMs - kTrafficSpanMs && sample.timeMs <= span.nowMs;
}

// Skips the same samples as LineOf, so a peak that has left the window no longer stretches the
// scale. With nothing to show the result is 0.
double HighestShown(const TrafficSpan& span)
{
    double highest = 0;
    for (const TrafficSample& sample : span.samples) {
        if (Shown(span, sample) && !sample.IsGap()) {
            highest = std::max({highest, sample.inBytesPerSec, sample.outBytesPerSec});
        }
    }
    return highest;
}

// Integer rounding of part / whole x pixels, for part from 0 to whole.
int Scaled(int64_t part, int64_t whole, int pixels)
{
    // Adding half of whole before the division rounds halves up: part 1 of 4 over 150 pixels is
    // (300 + 4) / 8 = 38, for an exact 37.5.
    return static_cast<int>((2 * part * pixels + whole) / (2 * whole));
}

int XOf(const TrafficPicture& picture, const TrafficSpan& span, int64_t timeMs)
{
    const int64_t sinceStart = timeMs - (span.nowMs - kTrafficSpanMs);
    return picture.left + Scaled(sinceStart, kTrafficSpanMs, picture.right - picture.left);
}

// Pixel rows count downwards, so the height is taken off bottom: with a top of 1000, a rate of 250
// in a plot 200 pixels high lies 50 above bottom.
int YOf(const TrafficPicture& picture, double bytesPerSec)
{
    const double share = bytesPerSec / picture.scale.topBytesPerSec;
    return picture.bottom - static_cast<int>(std::lround(share * (picture.bottom - picture.top)));
}

// Only a reading opens a run, so none is empty: gap, A, B, gap, C gives one run of A and B and one
// of C.
PlotLine LineOf(const TrafficPicture& picture, const TrafficSpan& span, TrafficDirection direction)
{
    PlotLine line{direction, PenOf(direction), {}};
    bool inRun = false;
    for (const TrafficSample& sample : span.samples) {
        if (!Shown(span, sample)) {
            continue;
        }
        if (sample.IsGap()) {
            inRun = false;
            continue;
        }
        if (!inRun) {
            line.runs.emplace_back();
            inRun = true;
        }
        line.runs.back().push_back(
            {XOf(picture, span, sample.timeMs), YOf(picture, RateOf(sample, direction))});
    }
    return line;
}

// The shortest step whose labels fit side by side, or else the longest.
int TimeTickStep(int plotWidth, int labelWidth)
{
    for (const int step : kTimeTickSteps) {
        // Neighbouring labels are centred on marks this far apart, so the distance must hold the
        // widest label and the gap.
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

// The second argument carries the result of earlier lists, so nested calls cover several.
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
void AddTimeTicks(TrafficPicture& picture, const TrafficSpan& span, const std::vector<MeasuredText>& labels,
                  int labelTop)
{
    const int step = TimeTickStep(picture.right - picture.left, WidestOf(labels));
    for (int seconds = kSpanSeconds; seconds >= 0; seconds -= step) {
        // Not null, because LayoutTrafficGraph measured the texts of each step in kTimeTickSteps
        // with this same countdown.
        const MeasuredText& label = *FindText(labels, SecondsAgoText(seconds));
        const int x = XOf(picture, span, span.nowMs - seconds * int64_t{1000});
        picture.timeTicks.push_back({{x, picture.bottom},
                                     {x, picture.bottom + kTickLength},
                                     Place(label, x - label.size.width / 2, labelTop)});
    }
}

// Side by side from the plot's left edge: a sample of the pen, then the name.
void AddLegend(TrafficPicture& picture, const std::vector<MeasuredText>& labels, int top, int textHeight)
{
    int x = picture.left;
    // Names and pens are paired by position, so labels must follow the order of
    // kTrafficDirections.
    for (size_t i = 0; i < kTrafficDirections.size(); ++i) {
        const int sampleY = top + textHeight / 2;
        const int textX = x + kLegendSampleLength + kLegendTextGap;
        picture.legend.push_back({PenOf(kTrafficDirections[i]),
                                  {x, sampleY},
                                  {x + kLegendSampleLength, sampleY},
                                  Place(labels[i], textX, top)});
        // With x at 50 and a name 60 wide, the text starts at 78 and the next sample at 154.
        x = textX + labels[i].size.width + kLegendEntryGap;
    }
}

}  // namespace

PenStyle PenOf(TrafficDirection direction)
{
    return direction == TrafficDirection::Received ? PenStyle::Solid : PenStyle::Dashed;
}

TrafficPicture LayoutTrafficGraph(const TrafficSpan& span, bool bits, int width, int height,
                                  const TextMeasure& measure)
{
    TrafficPicture picture;
    picture.scale = ChooseScale(HighestShown(span), bits);

    std::vector<MeasuredText> gridLabels;
    for (int line = 0; line <= picture.scale.intervals; ++line) {
        gridLabels.push_back(Measure(measure, FormatScaleLabel(picture.scale.LineValue(line), bits)));
    }
    // Every label any tick step uses, so the margins do not depend on the step.
    std::vector<MeasuredText> timeLabels;
    for (const int step : kTimeTickSteps) {
        for (int seconds = kSpanSeconds; seconds >= 0; seconds -= step) {
            // Steps share texts, such as that of the whole span, and each is measured just once.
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
    // The newest label is centred under the right edge, so half of it needs room beyond the plot:
    // a width of 400 and a widest label of 31 give 400 - 1 - 4 - 16 = 379.
    picture.right = width - 1 - kMargin - halfTimeLabel;
    picture.top = kMargin + halfText;
    // The lowest grid label hangs halfText below the axis, which may be further than the tick
    // marks. For a text height of 13 this is 7 + 2 + 13 + 2 + 13 = 37, so a height of 200 puts
    // bottom at 159.
    const int belowPlot = std::max(kTickLength, halfText) + kRowGap + textHeight + kRowGap + textHeight;
    picture.bottom = height - kMargin - belowPlot;
    // Past this check the plot is at least one pixel wide and high; otherwise even the chosen
    // scale is dropped.
    if (picture.right <= picture.left || picture.bottom <= picture.top) {
        return TrafficPicture{};
    }
    picture.hasPlot = true;

    AddGridLines(picture, gridLabels);
    // Repeats the first two terms of belowPlot, so the two must change together or the legend
    // leaves its reserved row.
    const int timeLabelTop = picture.bottom + std::max(kTickLength, halfText) + kRowGap;
    AddTimeTicks(picture, span, timeLabels, timeLabelTop);
    AddLegend(picture, legendLabels, timeLabelTop + textHeight + kRowGap, textHeight);
    for (const TrafficDirection direction : kTrafficDirections) {
        picture.lines.push_back(LineOf(picture, span, direction));
    }
    return picture;
}
